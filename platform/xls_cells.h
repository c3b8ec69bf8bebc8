#pragma once
// The cells libfreexl makes room for when it opens an .xls file, read from
// the file's bytes alone. libfreexl makes, for every worksheet, a cell for
// each row and column the worksheet declares (its DIMENSION record, or as far
// as its cells reach when it has none), all at the open, before a cell is
// read: a few kilobytes declaring a vast range would cost hundreds of
// megabytes. So the range is read here first, and such a workbook is never
// handed to libfreexl.
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace sheet {

// What libfreexl may make at most for a workbook it is given: 16 bytes a
// cell, 16 MiB.
constexpr std::uint64_t kMaxXlsCells = std::uint64_t{1} << 20;
// Cells beyond counting: the workbook stream is there, but how much libfreexl
// would make of it is not known from its bytes (a stream kept in the mini
// stream, a chain of sectors that loops, a DIMENSION record too short for
// its fields, a first record that is no BOF of BIFF5 or BIFF8).
constexpr std::uint64_t kUncountedXlsCells = std::numeric_limits<std::uint64_t>::max();

// The cells libfreexl would make for this compound file, summed over its
// worksheets (every stream named "Workbook" or "Book" counted; the largest
// is taken). nullopt when the bytes are no compound file that holds such a
// stream: libfreexl refuses them before it makes anything.
std::optional<std::uint64_t> xlsDeclaredCells(std::string_view file);

}  // namespace sheet
