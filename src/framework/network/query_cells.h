#pragma once

// The cells of a query result kept compactly: every cell's UTF-8 bytes back
// to back in one text and one end offset per cell, instead of a heap string
// per cell. A result of 1.5 million cells then takes two allocations that
// grow by doubling, not 1.5 million strings of 32 bytes each plus their heap
// blocks.
//
// It reads like the vector of strings it replaces: push_back and emplace_back
// append a cell, operator[] and the iterators answer views of the cells (valid
// until the next change), and it compares equal to and converts to a vector of
// strings holding the same texts in the same order.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TQueryCells {
  public:
    // A random-access iterator over the cells, answering views.
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TQueryCells* cells, size_t index) : FCells(cells), FIndex(index) {}

        std::string_view operator*() const { return (*FCells)[FIndex]; }
        std::string_view operator[](difference_type n) const {
            return (*FCells)[static_cast<size_t>(static_cast<difference_type>(FIndex) + n)];
        }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++FIndex;
            return old;
        }
        const_iterator& operator--() {
            --FIndex;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator old = *this;
            --FIndex;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            FIndex = static_cast<size_t>(static_cast<difference_type>(FIndex) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.FIndex) - static_cast<difference_type>(b.FIndex);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.FIndex == b.FIndex;
        }
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.FIndex <=> b.FIndex;
        }

        size_t Index() const { return FIndex; }

      private:
        const TQueryCells* FCells = nullptr;
        size_t FIndex = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    TQueryCells() = default;
    TQueryCells(std::initializer_list<std::string_view> cells);
    // Takes the texts of the strings, in order.
    TQueryCells& operator=(const std::vector<std::string>& cells);

    size_t size() const { return FEnds.size(); }
    bool empty() const { return FEnds.empty(); }
    // Room for `cells` cells in all, of about `bytesPerCell` bytes each. The
    // default is above what the document lists' cells take on average (5 to
    // 9 bytes): the texts of a large result are then written once, not
    // copied when they outgrow their room, and room never written takes no
    // memory of its own (a large block's pages come when first written).
    void reserve(size_t cells, size_t bytesPerCell = 12);
    void clear();

    // Appends one cell. Throws std::length_error when the texts would pass
    // 4 GB; the cells then stay as they were.
    void push_back(std::string_view text);
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(std::string_view(std::forward<Args>(args)...));
    }
    // Appends the texts of [first, last) at the end; `position` must be end()
    // (a result grows only at its end), otherwise std::logic_error is thrown.
    template <class It>
    void insert(const_iterator position, It first, It last) {
        CheckAtEnd(position);
        for (; first != last; ++first)
            push_back(std::string_view(*first));
    }

    // The cell at the position, which must be below size().
    std::string_view operator[](size_t position) const {
        const size_t begin = position == 0 ? 0 : FEnds[position - 1];
        return std::string_view(FBytes.data() + begin, FEnds[position] - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Bytes of all texts together (what the cells' texts weigh).
    size_t TextBytes() const { return FBytes.size(); }

    operator std::vector<std::string>() const;
    friend bool operator==(const TQueryCells& a, const TQueryCells& b) {
        return a.FEnds == b.FEnds && a.FBytes == b.FBytes;
    }
    friend bool operator==(const TQueryCells& cells, const std::vector<std::string>& strings);

  private:
    void CheckAtEnd(const_iterator position) const;

    std::string FBytes;
    std::vector<uint32_t> FEnds;  // one past each cell's last byte
};
