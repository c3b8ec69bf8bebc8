#include "platform/xls_cells.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sheet {
namespace {

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kDirectoryEntryBytes = 128;
constexpr std::size_t kMiniSectorBytes = 64;
constexpr std::size_t kMaxWorkbookEntries = 16;

std::uint32_t u16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t u32(std::string_view b, std::size_t at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > kUncountedXlsCells - b ? kUncountedXlsCells : a + b;
}

// The sectors of a compound file and the table that chains them.
class CompoundFile {
public:
    explicit CompoundFile(std::string_view file) : file_(file) {
        if (file.size() < kHeaderBytes || !file.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return;
        const std::uint32_t shift = u16(file, 0x1E);
        if (shift != 9 && shift != 12) return;
        sectorBytes_ = std::size_t{1} << shift;
        // The FAT sectors: the header names the first 109, DIFAT sectors the rest.
        std::vector<std::uint32_t> fatSectors;
        for (std::size_t i = 0; i < 109; ++i)
            if (const std::uint32_t s = u32(file, 0x4C + 4 * i); s != kFreeSector) fatSectors.push_back(s);
        const std::size_t perSector = sectorBytes_ / 4;
        std::uint32_t difat = u32(file, 0x44);
        const std::size_t sectors = file.size() / sectorBytes_;
        for (std::uint32_t n = u32(file, 0x48), read = 0; read < n; ++read) {
            if (read > sectors) return;  // DIFAT sectors in a loop
            const std::optional<std::string_view> s = sector(difat);
            if (!s) return;
            bool ended = false;
            for (std::size_t i = 0; i + 1 < perSector && !ended; ++i) {
                const std::uint32_t f = u32(*s, 4 * i);
                if (f == kEndOfChain) ended = true;
                else if (f != kFreeSector) fatSectors.push_back(f);
            }
            if (ended) break;
            difat = u32(*s, sectorBytes_ - 4);
        }
        for (const std::uint32_t f : fatSectors) {
            const std::optional<std::string_view> s = sector(f);
            if (!s) return;
            for (std::size_t i = 0; i < perSector; ++i) fat_.push_back(u32(*s, 4 * i));
        }
        ok_ = !fat_.empty();
    }
    bool ok() const { return ok_; }

    std::optional<std::string_view> sector(std::uint32_t n) const {
        const std::uint64_t at = (std::uint64_t{n} + 1) * sectorBytes_;
        if (at + sectorBytes_ > file_.size()) return std::nullopt;
        return file_.substr(at, sectorBytes_);
    }

    // The sectors of the chain from `start`, one after another, up to its end,
    // to the first link that leads nowhere (a reader stops there too) or to a
    // sector it passed before.
    struct Chain {
        std::string bytes;
        bool loops = false;
    };
    Chain chain(std::uint32_t start) const {
        return follow(fat_, start, [this](std::uint32_t s) { return sector(s); });
    }
    // The same in the mini stream: the sectors of 64 bytes that the root
    // entry's chain holds, chained by the mini FAT.
    static Chain miniChain(std::uint32_t start, std::string_view miniStream, const std::vector<std::uint32_t>& miniFat) {
        return follow(miniFat, start, [&](std::uint32_t s) -> std::optional<std::string_view> {
            if ((std::uint64_t{s} + 1) * kMiniSectorBytes > miniStream.size()) return std::nullopt;
            return miniStream.substr(std::size_t{s} * kMiniSectorBytes, kMiniSectorBytes);
        });
    }

private:
    template <typename SectorOf>
    static Chain follow(const std::vector<std::uint32_t>& table, std::uint32_t start, SectorOf sectorOf) {
        Chain c;
        std::vector<bool> passed(table.size());
        for (std::uint32_t s = start; s < table.size(); s = table[s]) {
            if (passed[s]) {
                c.loops = true;
                break;
            }
            passed[s] = true;
            const std::optional<std::string_view> data = sectorOf(s);
            if (!data) break;
            c.bytes += *data;
        }
        return c;
    }

    std::string_view file_;
    std::size_t sectorBytes_ = 512;
    std::vector<std::uint32_t> fat_;
    bool ok_ = false;
};

bool isWorkbookName(std::string_view entry) {
    std::string name;
    for (std::size_t i = 0; i + 1 < 64; i += 2) {
        const std::uint32_t c = u16(entry, i);
        if (c == 0) break;
        if (c > 0x7F) return false;
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return name == "workbook" || name == "book";
}

bool isCellRecord(std::uint32_t type) {
    switch (type) {
    case 0x0006:  // FORMULA
    case 0x00BD:  // MULRK
    case 0x00BE:  // MULBLANK
    case 0x00D6:  // RSTRING
    case 0x00FD:  // LABELSST
    case 0x0201:  // BLANK
    case 0x0203:  // NUMBER
    case 0x0204:  // LABEL
    case 0x0205:  // BOOLERR
    case 0x027E:  // RK
    case 0x0406:  // FORMULA of BIFF4
        return true;
    default: return false;
    }
}

// The cells of one worksheet: its declared range, or as far as its cells
// reach when it declares none (both counted when it has both).
struct SheetRange {
    std::uint64_t declared = 0;
    std::uint32_t lastRow = 0, lastColumn = 0;
    bool cells = false;
    std::uint64_t count() const {
        const std::uint64_t reached = cells ? (std::uint64_t{lastRow} + 1) * (std::uint64_t{lastColumn} + 1) : 0;
        return std::max(declared, reached);
    }
};

// The records of a workbook stream, as libfreexl reads them: a record type
// and a length, then the record.
std::uint64_t cellsOfStream(std::string_view stream) {
    if (stream.size() < 6 || u16(stream, 0) != 0x0809) return kUncountedXlsCells;
    const std::uint32_t version = u16(stream, 4);
    if (version != 0x0600 && version != 0x0500) return kUncountedXlsCells;
    const bool biff8 = version == 0x0600;
    std::uint64_t total = 0;
    SheetRange sheet;
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const std::uint32_t type = u16(stream, at), size = u16(stream, at + 2);
        at += 4;
        if (at + size > stream.size()) break;
        const std::string_view record = stream.substr(at, size);
        at += size;
        if (type == 0x0809) {
            total = saturatingAdd(total, sheet.count());
            sheet = {};
        } else if (type == 0x0200) {
            // libfreexl reads the fields where BIFF8 or BIFF5 has them,
            // whatever the record's length.
            if (size < (biff8 ? 12u : 8u)) return kUncountedXlsCells;
            const std::uint64_t rows = biff8 ? u32(record, 4) : u16(record, 2);
            const std::uint64_t columns = biff8 ? u16(record, 10) : u16(record, 6);
            sheet.declared = saturatingAdd(sheet.declared, rows * columns);
        } else if (isCellRecord(type) && size >= 4) {
            sheet.cells = true;
            sheet.lastRow = std::max(sheet.lastRow, u16(record, 0));
            sheet.lastColumn = std::max(sheet.lastColumn, u16(record, 2));
            if ((type == 0x00BD || type == 0x00BE) && size >= 6)
                sheet.lastColumn = std::max(sheet.lastColumn, u16(record, size - 2));
        }
    }
    return saturatingAdd(total, sheet.count());
}

}  // namespace

std::optional<std::uint64_t> xlsDeclaredCells(std::string_view file) {
    const CompoundFile cf(file);
    if (!cf.ok()) return std::nullopt;
    // libfreexl looks only at the first sector of the directory; every
    // sector of it is looked at here.
    const std::string directory = cf.chain(u32(file, 0x30)).bytes;
    std::vector<std::string_view> entries, roots;
    for (std::size_t at = 0; at + kDirectoryEntryBytes <= directory.size(); at += kDirectoryEntryBytes) {
        const std::string_view entry = std::string_view(directory).substr(at, kDirectoryEntryBytes);
        if (entry[66] == 5) roots.push_back(entry);
        if (isWorkbookName(entry)) entries.push_back(entry);
    }
    if (entries.empty()) return std::nullopt;
    // A workbook has one; thousands would each be followed through the file.
    if (entries.size() > kMaxWorkbookEntries) return kUncountedXlsCells;
    // A stream no longer than the cut-off lives in the mini stream, when the
    // file has a mini FAT; the root entry's chain holds the mini stream.
    const bool hasMiniFat = u32(file, 0x40) > 0;
    const std::uint32_t miniCutOff = hasMiniFat ? u32(file, 0x38) : 0;
    CompoundFile::Chain miniStream;
    std::vector<std::uint32_t> miniFat;
    // A mini stream is read only as the format has it: one root entry, mini
    // sectors of 64 bytes.
    const bool miniReadable = hasMiniFat && roots.size() == 1 && u16(file, 0x20) == 6;
    if (miniReadable) {
        miniStream = cf.chain(u32(roots[0], 116));
        const CompoundFile::Chain table = cf.chain(u32(file, 0x3C));
        for (std::size_t i = 0; i + 4 <= table.bytes.size(); i += 4) miniFat.push_back(u32(table.bytes, i));
        if (table.loops) miniStream.loops = true;
    }
    std::uint64_t cells = 0;
    for (const std::string_view entry : entries) {
        std::uint64_t count = kUncountedXlsCells;
        CompoundFile::Chain stream;
        if (u32(entry, 120) > miniCutOff) stream = cf.chain(u32(entry, 116));
        else if (miniReadable && !miniStream.loops)
            stream = cf.miniChain(u32(entry, 116), miniStream.bytes, miniFat);
        else stream.loops = true;  // in a mini stream that cannot be read as libfreexl would
        if (!stream.loops) count = cellsOfStream(stream.bytes);
        cells = std::max(cells, count);
    }
    return cells;
}

}  // namespace sheet
