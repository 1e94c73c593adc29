#include <cstdio>

int main() {
    std::puts("Zelmora is under construction: the program does not start yet.");
    return 0;
}
