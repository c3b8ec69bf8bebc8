#pragma once
// 1-based arrays with checked access, the shape every global array of the
// game has. An index outside the dimensions throws, so a test catches the bug
// instead of the program reading foreign memory.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt {

[[noreturn]] void throwIndexError(const char* what, long index, long size);

template <typename T>
class Array1 {
public:
    Array1() = default;
    explicit Array1(long n) { redim(n); }
    // Replaces the array by one of n elements, all 0 or empty. n may be 0.
    void redim(long n) {
        if (n < 0) throwIndexError("redim", n, 0);
        data_.assign(static_cast<std::size_t>(n), T{});
    }
    // Keeps the first elements, as a re-dimension that preserves content.
    void resizeKeep(long n) {
        if (n < 0) throwIndexError("resize", n, 0);
        data_.resize(static_cast<std::size_t>(n));
    }
    long size() const { return static_cast<long>(data_.size()); }
    bool inRange(long i) const { return i >= 1 && i <= size(); }
    T& operator()(long i) { check(i); return data_[static_cast<std::size_t>(i - 1)]; }
    const T& operator()(long i) const { check(i); return data_[static_cast<std::size_t>(i - 1)]; }
    T& operator[](long i) { return (*this)(i); }
    const T& operator[](long i) const { return (*this)(i); }
    void clear() { data_.clear(); }
    auto begin() { return data_.begin(); }
    auto end() { return data_.end(); }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }
    std::vector<T>& raw() { return data_; }
    const std::vector<T>& raw() const { return data_; }

private:
    void check(long i) const {
        if (!inRange(i)) throwIndexError("Array1", i, size());
    }
    std::vector<T> data_;
};

template <typename T>
class Array2 {
public:
    Array2() = default;
    Array2(long rows, long cols) { redim(rows, cols); }
    void redim(long rows, long cols) {
        if (rows < 0 || cols < 0) throwIndexError("redim", rows < 0 ? rows : cols, 0);
        rows_ = rows;
        cols_ = cols;
        data_.assign(static_cast<std::size_t>(rows * cols), T{});
    }
    long rows() const { return rows_; }
    long cols() const { return cols_; }
    bool inRange(long r, long c) const { return r >= 1 && r <= rows_ && c >= 1 && c <= cols_; }
    T& operator()(long r, long c) { check(r, c); return data_[index(r, c)]; }
    const T& operator()(long r, long c) const { check(r, c); return data_[index(r, c)]; }
    // Reads outside the array as the given default: for neighbour tests at the rim.
    T at(long r, long c, T outside) const { return inRange(r, c) ? data_[index(r, c)] : outside; }
    std::vector<T>& raw() { return data_; }
    const std::vector<T>& raw() const { return data_; }

private:
    std::size_t index(long r, long c) const { return static_cast<std::size_t>((r - 1) * cols_ + (c - 1)); }
    void check(long r, long c) const {
        if (r < 1 || r > rows_) throwIndexError("Array2 row", r, rows_);
        if (c < 1 || c > cols_) throwIndexError("Array2 column", c, cols_);
    }
    long rows_ = 0, cols_ = 0;
    std::vector<T> data_;
};

template <typename T>
class Array3 {
public:
    Array3() = default;
    Array3(long a, long b, long c) { redim(a, b, c); }
    void redim(long a, long b, long c) {
        if (a < 0 || b < 0 || c < 0) throwIndexError("redim", -1, 0);
        a_ = a;
        b_ = b;
        c_ = c;
        data_.assign(static_cast<std::size_t>(a * b * c), T{});
    }
    long dim1() const { return a_; }
    long dim2() const { return b_; }
    long dim3() const { return c_; }
    T& operator()(long i, long j, long k) { check(i, j, k); return data_[index(i, j, k)]; }
    const T& operator()(long i, long j, long k) const { check(i, j, k); return data_[index(i, j, k)]; }
    std::vector<T>& raw() { return data_; }

private:
    std::size_t index(long i, long j, long k) const {
        return static_cast<std::size_t>(((i - 1) * b_ + (j - 1)) * c_ + (k - 1));
    }
    void check(long i, long j, long k) const {
        if (i < 1 || i > a_) throwIndexError("Array3 dim 1", i, a_);
        if (j < 1 || j > b_) throwIndexError("Array3 dim 2", j, b_);
        if (k < 1 || k > c_) throwIndexError("Array3 dim 3", k, c_);
    }
    long a_ = 0, b_ = 0, c_ = 0;
    std::vector<T> data_;
};

}  // namespace rt
