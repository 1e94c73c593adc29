#include "framework/network/query_cells.h"

#include <limits>
#include <stdexcept>

TQueryCells::TQueryCells(std::initializer_list<std::string_view> cells) {
    reserve(cells.size());
    for (std::string_view cell : cells)
        push_back(cell);
}

TQueryCells& TQueryCells::operator=(const std::vector<std::string>& cells) {
    TQueryCells taken;
    size_t bytes = 0;
    for (const std::string& cell : cells)
        bytes += cell.size();
    taken.FBytes.reserve(bytes);
    taken.FEnds.reserve(cells.size());
    for (const std::string& cell : cells)
        taken.push_back(cell);
    *this = std::move(taken);
    return *this;
}

void TQueryCells::reserve(size_t cells, size_t bytesPerCell) {
    FEnds.reserve(cells);
    FBytes.reserve(cells * bytesPerCell);
}

void TQueryCells::clear() {
    FBytes.clear();
    FEnds.clear();
}

void TQueryCells::push_back(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max() - FBytes.size())
        throw std::length_error("query cells: the texts pass 4 GB");
    const size_t before = FBytes.size();
    FBytes.append(text);
    try {
        FEnds.push_back(static_cast<uint32_t>(FBytes.size()));
    } catch (...) {
        FBytes.resize(before);
        throw;
    }
}

void TQueryCells::CheckAtEnd(const_iterator position) const {
    if (position.Index() != size())
        throw std::logic_error("query cells: insertion before the end");
}

TQueryCells::operator std::vector<std::string>() const {
    std::vector<std::string> strings;
    strings.reserve(size());
    for (std::string_view cell : *this)
        strings.emplace_back(cell);
    return strings;
}

bool operator==(const TQueryCells& cells, const std::vector<std::string>& strings) {
    if (cells.size() != strings.size())
        return false;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (cells[i] != strings[i])
            return false;
    }
    return true;
}
