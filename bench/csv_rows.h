#pragma once

// Rows of customers for the CSV import benchmarks: name, tax id, a two-line
// address and remarks holding the separator, in quotes where needed.

#include <string>

inline std::string CustomersCsv(int rows) {
    std::string text = "Nazwa;NIP;Adres;Uwagi\r\n";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += "\"Firma " + n + " Sp. z o.o.\";" + std::to_string(1000000000 + i) +
                ";\"ul. Długa " + n + "\r\n00-001 Warszawa\";\"stały klient; " + n + "\"\r\n";
    }
    return text;
}
