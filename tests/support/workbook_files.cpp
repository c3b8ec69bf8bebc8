/*
 * Builds spreadsheet files in memory, as byte strings: zip packages for xlsx and ods, and BIFF8
 * streams with the compound file that can hold them. The little-endian and record helpers at the
 * bottom carry the binary formats, while the package functions collect named parts and hand them
 * to one zip writer. Positions inside a file are worked out from the sizes of what was already
 * built, so the order of the appends matters. Two of the builders make extreme input: a worksheet
 * that inflates to a chosen size, and a compound file whose sector list leads back to itself.
 */
#include "workbook_files.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <zlib.h>

namespace testing_support {
namespace {

// Markers in the sector tables. kFree also stands for "no entry" in the directory's links, and in
// compoundFile for a stream whose place is not yet chosen.
constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
// Streams shorter than kMiniCutOff are kept in 64-byte units inside one shared stream; the others
// get 512-byte sectors of their own.
constexpr std::size_t kSector = 512, kMiniSector = 64, kMiniCutOff = 4096;

// UTF-8 to UTF-16LE (the characters of the basic plane, as the tests use).
std::string utf16(std::string_view utf8) {
    // The lead byte gives the length, and each following byte adds six bits: C3 A9 gives 3, then 3
    // << 6 | 0x29 = 0xE9, written as E9 00. A sequence cut off by the end of the text is taken
    // with the bytes it has.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t u = c;
        std::size_t n = 1;
        if (c >= 0xE0) u = c & 0x0F, n = 3;
        else if (c >= 0xC0) u = c & 0x1F, n = 2;
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) u = u << 6 | (utf8[i + k] & 0x3F);
        out += le16(u);
        i += n;
    }
    return out;
}

// Rows and columns count from 0 here and from 1 in the reference. The letters have no zero digit,
// hence the n - 1: column 27 starts as n = 28, gives B, goes on with n = 1, gives A, and so reads
// AB.
std::string cellReference(const WorkbookCell& cell) {
    std::string letters;
    for (std::uint32_t n = cell.column + 1u; n > 0; n = (n - 1) / 26) letters.insert(0, 1, static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(cell.row + 1);
}

// The CRC that zip stores, one bit at a time. Inside this namespace the plain name means this
// function, so zlib's has to be called as ::crc32.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char b : bytes) {
        crc ^= static_cast<unsigned char>(b);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// One part of a zip: its name, the bytes stored, and when they are deflated
// (raw deflate) the CRC and size of what they inflate to.
struct ZipPart {
    std::string name, data;
    // When false, crc and size are not read: zip works both out from data.
    bool deflated = false;
    std::uint32_t crc = 0, size = 0;
};

// Each part goes out as a local header followed by its data, while its directory entry is gathered
// aside to come after all parts. The time fields are zero, so equal parts give equal bytes. Sizes
// and offsets have 32 bits, the number of parts 16.
std::string zip(const std::vector<ZipPart>& parts) {
    std::string out, directory;
    for (const ZipPart& part : parts) {
        const std::uint16_t method = part.deflated ? 8 : 0;
        const std::uint32_t stored = static_cast<std::uint32_t>(part.data.size());
        // CRC, stored size, inflated size: the order both headers use, so one string serves them.
        const std::string sizes = le32(part.deflated ? part.crc : crc32(part.data)) + le32(stored) +
                                  le32(part.deflated ? part.size : stored);
        // Taken before the part is appended, as the directory must point at the start of its local
        // header.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::string& name = part.name;
        out += le32(0x04034B50) + le16(20) + le16(0) + le16(method) + le32(0) + sizes + le16(name.size()) + le16(0) + name +
               part.data;
        directory += le32(0x02014B50) + le16(20) + le16(20) + le16(0) + le16(method) + le32(0) + sizes +
                     le16(name.size()) + le16(0) + le16(0) + le16(0) + le16(0) + le32(0) + le32(offset) + name;
    }
    const std::uint32_t at = static_cast<std::uint32_t>(out.size());
    return out + directory + le32(0x06054B50) + le16(0) + le16(0) + le16(parts.size()) + le16(parts.size()) +
           le32(static_cast<std::uint32_t>(directory.size())) + le32(at) + le16(0);
}

const std::string kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// Relationship types are this address with an ending such as "/worksheet"; the r: prefix in the
// parts is bound to it as well.
const std::string kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// What a package holds beyond one worksheet: content types, the workbook's
// elements after its sheets, its relationships past "rId1" (the sheet).
struct PackageExtras {
    std::string types, workbook, relationships;
};

// An .xlsx package of one worksheet: every part but the worksheet's, which
// the caller adds as "xl/worksheets/sheet1.xml".
std::vector<ZipPart> xlsxPackageParts(const PackageExtras& extras = {}) {
    const std::string& head = kXmlHead;
    const std::string& rel = kRelationships;
    return {
        {"[Content_Types].xml",
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>" +
                extras.types + "</Types>"},
        {"_rels/.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                               "</Relationships>"},
        {"xl/workbook.xml", head + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                   "xmlns:r=\"" + rel + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                                   "</sheets>" + extras.workbook + "</workbook>"},
        {"xl/_rels/workbook.xml.rels",
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
                extras.relationships + "</Relationships>"},
    };
}

// Text as XML element content.
std::string escaped(std::string_view text) {
    // Quotes pass unchanged, which element content allows; a text put into an attribute with this
    // must hold no double quote.
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

const std::string kWorksheetStart = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// The worksheet part of these cells, with the dimension it declares when one is given.
std::string worksheetPart(const std::vector<WorkbookCell>& cells, const std::vector<XlsxFormulaCell>& formulas,
                          const std::string& dimension) {
    std::map<std::uint32_t, std::map<std::uint16_t, std::string>> rows;  // cells in the order of their rows and columns
    // Inline strings keep the text in the cell itself, so the package needs no shared string part.
    // Without xml:space a reader may drop blanks at the ends.
    for (const WorkbookCell& c : cells)
        rows[c.row][c.column] = "<c r=\"" + cellReference(c) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                                escaped(c.utf8) + "</t></is></c>";
    // Written after the texts, so a formula replaces a text cell at the same place. With no t
    // attribute the stored value counts as a number.
    for (const XlsxFormulaCell& f : formulas)
        rows[f.row][f.column] = "<c r=\"" + cellReference({f.row, f.column, ""}) + "\"><f>" + escaped(f.formula) +
                                "</f><v>" + escaped(f.stored) + "</v></c>";
    std::string sheetData;
    for (const auto& [row, columns] : rows) {
        sheetData += "<row r=\"" + std::to_string(row + 1) + "\">";
        for (const auto& [column, xml] : columns) sheetData += xml;
        sheetData += "</row>";
    }
    // The dimension is written as given and is not compared with the cells, so it can declare more
    // or less than the sheet holds.
    return kXmlHead + kWorksheetStart + (dimension.empty() ? "" : "<dimension ref=\"" + dimension + "\"/>") +
           "<sheetData>" + sheetData + "</sheetData></worksheet>";
}

// One directory entry of 128 bytes: 64 of name, then length, type, colour and three links up to
// byte 80, zeros up to 116, and last the start and the size.
std::string directoryEntry(const std::string& name, std::uint8_t type, std::uint32_t child, std::uint32_t right,
                           std::uint32_t start, std::uint32_t size) {
    // The length counts the closing zero: "Root Entry" gives 22 bytes. A name may have at most 31
    // characters, since the field is cut at 64 bytes but the length is not.
    std::string e = utf16(name) + le16(0);
    const std::size_t nameBytes = e.size();
    e.resize(64, '\0');
    e += le16(static_cast<std::uint32_t>(nameBytes));
    e += static_cast<char>(type);
    e += '\1';  // black
    // Left, right and child links. The left one stays free, as the streams are chained through
    // their right links alone.
    e += le32(kFree) + le32(right) + le32(child);
    e.resize(116, '\0');
    return e + le32(start) + le32(size) + le32(0);
}

}  // namespace

// Only the low 16 bits are kept, so a larger value loses its upper part without notice.
std::string le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// The length field has 16 bits, and BIFF8 allows 8224 bytes of data in a record; longer data is
// not split here.
std::string biffRecord(std::uint16_t type, std::string_view data) {
    return le16(type) + le16(static_cast<std::uint32_t>(data.size())) + std::string(data);
}

std::string biff8WorkbookStream(const std::vector<XlsSheet>& sheets, std::size_t padding) {
    const auto bof = [](std::uint16_t kind) {
        return biffRecord(0x0809, le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(0x0206));
    };
    std::string head = bof(0x0005) + biffRecord(0x0042, le16(0x04B0));
    // Adds exactly padding bytes, headers included: 10000 becomes records of 8004 and 1996 bytes.
    // What is left for the last record must be at least its 4 header bytes.
    for (; padding > 0;) {
        const std::size_t n = std::min<std::size_t>(padding, 4 + 8000) - 4;
        head += biffRecord(0x00E1, std::string(n, '\0'));  // INTERFACEHDR, skipped
        padding -= std::min(padding, n + 4);
    }
    std::vector<std::string> bodies;
    for (const XlsSheet& s : sheets) {
        std::string body = bof(0x0010);
        // The declared size, rows first and then columns, stands independent of the cells that
        // follow; without it the record is left out.
        if (s.declared)
            body += biffRecord(0x0200, le32(0) + le32(s.declared->first) + le16(0) + le16(s.declared->second) + le16(0));
        for (const WorkbookCell& c : s.cells) {
            // The record counts characters, not bytes, hence the division by two; the \1 before
            // the text says that they are 16 bits wide.
            const std::string text = utf16(c.utf8);
            body += biffRecord(0x0204, le16(c.row) + le16(c.column) + le16(15) +
                                           le16(static_cast<std::uint32_t>(text.size() / 2)) + '\1' + text);
        }
        bodies.push_back(body + biffRecord(0x000A, ""));
    }
    const std::string eof = biffRecord(0x000A, "");
    // Each sheet's entry holds the position of that sheet's first record in the whole stream. The
    // bodies are therefore built first, and the entries' own size is counted in before any is
    // written. For two sheets the first body begins 4 + 26 bytes after head.
    std::size_t offset = head.size() + eof.size();
    // The nine bytes are the position (4), the flags (2), the name's length (1), its character
    // width (1) and its letter (1). Another name length would shift every position.
    offset += sheets.size() * (4 + 9);  // a BOUNDSHEET of a one-letter name each
    std::string boundSheets, rest;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        boundSheets += biffRecord(0x0085, le32(static_cast<std::uint32_t>(offset)) + le16(0) + '\1' + '\0' +
                                              std::string(1, static_cast<char>('A' + i)));
        offset += bodies[i].size();
        rest += bodies[i];
    }
    return head + boundSheets + eof + rest;
}

// Lays the file out as FAT, mini FAT, mini stream, large streams and directory, in that order, and
// puts the header before them. Every start sector must be known before the entry that names it is
// written, so the directory comes after the streams and the FAT's contents last.
std::string compoundFile(const std::vector<CompoundStream>& streams) {
    std::vector<std::string> sectors(1);  // sector 0: the FAT
    std::vector<std::uint32_t> fat{kFatSector};
    // Adds data as consecutive sectors and returns the first one's number, or kEnd for empty data.
    // fat grows in step with sectors, so fat[i] always belongs to sectors[i]. With only the FAT
    // present, 1000 bytes fill sectors 1 and 2: fat[1] = 2 and fat[2] = kEnd.
    const auto chain = [&](std::string data) -> std::uint32_t {
        if (data.empty()) return kEnd;
        data.resize((data.size() + kSector - 1) / kSector * kSector, '\0');
        const std::uint32_t first = static_cast<std::uint32_t>(sectors.size());
        for (std::size_t at = 0; at < data.size(); at += kSector) {
            sectors.push_back(data.substr(at, kSector));
            fat.push_back(at + kSector < data.size() ? static_cast<std::uint32_t>(sectors.size()) : kEnd);
        }
        return first;
    };
    std::string miniStream, miniFat;
    std::vector<std::uint32_t> starts;
    for (const CompoundStream& s : streams) {
        // Large streams are only marked here; they get their sectors once the mini stream is
        // complete.
        if (s.bytes.size() >= kMiniCutOff) {
            starts.push_back(kFree);
            continue;
        }
        const std::uint32_t first = static_cast<std::uint32_t>(miniStream.size() / kMiniSector);
        std::string data = s.bytes;
        data.resize((data.size() + kMiniSector - 1) / kMiniSector * kMiniSector, '\0');
        // The links count mini sectors from the start of the shared stream. With 64 bytes already
        // there, a stream of 100 bytes takes mini sectors 1 and 2, and their entries are 2 and
        // kEnd.
        for (std::size_t at = 0; at < data.size(); at += kMiniSector)
            miniFat += le32(at + kMiniSector < data.size() ? static_cast<std::uint32_t>((miniStream.size() + at) / kMiniSector) + 1
                                                          : kEnd);
        miniStream += data;
        starts.push_back(data.empty() ? kEnd : first);
    }
    while (miniFat.size() % kSector != 0) miniFat += le32(kFree);
    const std::uint32_t miniFatStart = chain(miniFat);
    const std::uint32_t miniStreamStart = chain(miniStream);
    for (std::size_t i = 0; i < streams.size(); ++i)
        if (starts[i] == kFree) starts[i] = chain(streams[i].bytes);
    // The root is entry 0 and stream i is entry i + 1, so stream i links to its successor as entry
    // i + 2. The root's start and size are those of the mini stream.
    std::string directory = directoryEntry("Root Entry", 5, streams.empty() ? kFree : 1, kFree, miniStreamStart,
                                           static_cast<std::uint32_t>(miniStream.size()));
    for (std::size_t i = 0; i < streams.size(); ++i)
        directory += directoryEntry(streams[i].name, 2, kFree, i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kFree,
                                    starts[i], static_cast<std::uint32_t>(streams[i].bytes.size()));
    directory.resize((directory.size() + kSector - 1) / kSector * kSector, '\0');
    const std::uint32_t directoryStart = chain(directory);
    // One FAT sector has 128 entries, its own among them, so the file can hold 64 KiB of sectors
    // after the header.
    if (sectors.size() > kSector / 4) throw std::length_error("more sectors than one FAT sector holds");
    // Sector 0 was reserved as an empty string, and is filled now that no further sector will be
    // added.
    for (std::size_t i = 0; i < kSector / 4; ++i) sectors[0] += le32(i < fat.size() ? fat[i] : kFree);
    // The 9 and 6 are the sector sizes as powers of two, 512 and 64. The last zero is the first
    // entry of the FAT sector list and names sector 0; the loop below marks the other 108 entries
    // free.
    std::string header = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(16, '\0') + le16(0x3E) + le16(3) + le16(0xFFFE) +
                         le16(9) + le16(6) + std::string(10, '\0') + le32(1) + le32(directoryStart) + le32(0) +
                         le32(kMiniCutOff) + le32(miniFatStart) + le32(static_cast<std::uint32_t>(miniFat.size() / kSector)) +
                         le32(kEnd) + le32(0) + le32(0);
    while (header.size() < kSector) header += le32(kFree);
    // The header takes one sector's room, so sector n begins at byte 512 * (n + 1).
    std::string file = header;
    for (const std::string& s : sectors) file += s;
    return file;
}

std::string xlsxWorkbook(const std::vector<WorkbookCell>& cells, const std::string& dimension) {
    std::vector<ZipPart> parts = xlsxPackageParts();
    parts.push_back({"xl/worksheets/sheet1.xml", worksheetPart(cells, {}, dimension)});
    return zip(parts);
}

// The workbook reaches the linked book in two steps: its rId2 names the external link part, and
// that part's own relationships give the target under an rId1 of their own. The sheet's rId1 is a
// different one, as ids count per part.
std::string xlsxWorkbookWithFormulas(const std::vector<WorkbookCell>& cells, const std::vector<XlsxFormulaCell>& formulas,
                                     const std::optional<XlsxLinkedBook>& linked) {
    const std::string ns = "http://schemas.openxmlformats.org/";
    PackageExtras extras;
    if (linked) {
        extras.types = "<Override PartName=\"/xl/externalLinks/externalLink1.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml\"/>";
        extras.workbook = "<externalReferences><externalReference r:id=\"rId2\"/></externalReferences>";
        extras.relationships = "<Relationship Id=\"rId2\" Type=\"" + kRelationships +
                               "/externalLink\" Target=\"externalLinks/externalLink1.xml\"/>";
    }
    // Asks the opening program to calculate all formulas anew, so the stored values need not last.
    // The schema wants this element after externalReferences, hence the append.
    extras.workbook += "<calcPr fullCalcOnLoad=\"1\"/>";
    std::vector<ZipPart> parts = xlsxPackageParts(extras);
    parts.push_back({"xl/worksheets/sheet1.xml", worksheetPart(cells, formulas, "")});
    if (linked) {
        // Carries the value last seen in the other book's A1, which a reader can use without
        // opening that book.
        parts.push_back({"xl/externalLinks/externalLink1.xml",
                         kXmlHead + "<externalLink xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + kRelationships +
                             "\"><externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"S\"/></sheetNames><sheetDataSet>"
                             "<sheetData sheetId=\"0\"><row r=\"1\"><cell r=\"A1\" t=\"str\"><v>" +
                             escaped(linked->storedA1) + "</v></cell></row></sheetData></sheetDataSet></externalBook></externalLink>"});
        parts.push_back({"xl/externalLinks/_rels/externalLink1.xml.rels",
                         kXmlHead + "<Relationships xmlns=\"" + ns + "package/2006/relationships\"><Relationship Id=\"rId1\" "
                             "Type=\"" + kRelationships + "/externalLinkPath\" Target=\"" + escaped(linked->target) +
                             "\" TargetMode=\"External\"/></Relationships>"});
    }
    return zip(parts);
}

std::string odsPackage(const std::string& contentXml) {
    const std::string type = "application/vnd.oasis.opendocument.spreadsheet";
    // OpenDocument wants mimetype as the first part and uncompressed; zip keeps the order given
    // and deflates nothing itself.
    return zip({{"mimetype", type},
                {"META-INF/manifest.xml",
                 kXmlHead + "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                            "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
                            "manifest:media-type=\"" + type + "\"/><manifest:file-entry manifest:full-path=\"content.xml\" "
                            "manifest:media-type=\"text/xml\"/></manifest:manifest>"},
                {"content.xml", contentXml}});
}

// Fills the worksheet with blanks between its start and end tags until it inflates to exactly
// worksheetBytes. That must be at least the length of both tags, or the subtraction below wraps
// around, and must fit the zip's 32-bit size.
std::string xlsxInflatingTo(std::size_t worksheetBytes) {
    const std::string start = kXmlHead + kWorksheetStart + "<sheetData>", end = "</sheetData></worksheet>";
    z_stream z{};
    // Negative window bits give raw deflate without zlib's header, as zip stores it. Z_RLE looks
    // only for runs of one byte, which suits the blanks.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_RLE) != Z_OK) throw std::runtime_error("deflate");
    std::string deflated;
    uLong crc = ::crc32(0, nullptr, 0);
    const std::string blanks(1 << 20, ' ');
    // The CRC runs over the bytes before compression, which is what zip records. A full output
    // buffer means deflate may have more to give, so it is called until some room is left.
    const auto feed = [&](std::string_view bytes, int flush) {
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z.avail_in = static_cast<uInt>(bytes.size());
        char out[1 << 16];
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            deflated.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(start, Z_NO_FLUSH);
    // One buffer of blanks is fed again and again, so the worksheet never stands in memory whole:
    // 2.5 MiB go as 1, 1 and 0.5 MiB.
    for (std::size_t left = worksheetBytes - start.size() - end.size(); left > 0;) {
        const std::size_t n = std::min(left, blanks.size());
        feed(std::string_view(blanks).substr(0, n), Z_NO_FLUSH);
        left -= n;
    }
    feed(end, Z_FINISH);
    deflateEnd(&z);
    std::vector<ZipPart> parts = xlsxPackageParts();
    parts.push_back({"xl/worksheets/sheet1.xml", std::move(deflated), true, static_cast<std::uint32_t>(crc),
                     static_cast<std::uint32_t>(worksheetBytes)});
    return zip(parts);
}

// A reader that follows the list of FAT sectors returns to sector 1 each time, and the count in
// the header, as large as the file, does not stop it early. bytes should be a multiple of 512 and
// at least 1536, for the header and two sectors: 1 MiB gives 2047 sectors.
std::string compoundFileWithSelfChainedDifat(std::size_t bytes) {
    const std::uint32_t sectors = static_cast<std::uint32_t>(bytes / kSector - 1);
    // The header claims every sector as a FAT sector and as a DIFAT sector;
    // its 109 FAT sectors are 2 on, and the DIFAT begins at sector 1.
    std::string file = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(16, '\0') + le16(0x3E) + le16(3) + le16(0xFFFE) +
                       le16(9) + le16(6) + std::string(10, '\0') + le32(sectors) + le32(0) + le32(0) + le32(kMiniCutOff) +
                       le32(kEnd) + le32(0) + le32(1) + le32(sectors);
    // The header's own list names sectors 2 to 110; the one in sector 1 goes on with 111 to 237.
    for (std::uint32_t i = 0; i < 109; ++i) file += le32(2 + i);
    file += std::string(kSector, '\0');  // sector 0
    // Sector 1, the DIFAT: 127 FAT sectors, then the next DIFAT sector: itself.
    for (std::uint32_t i = 0; i < 127; ++i) file += le32(2 + 109 + i);
    // The last four bytes of a DIFAT sector name the next one, so this 1 closes the loop.
    file += le32(1);
    file.resize(bytes, '\0');
    return file;
}

}  // namespace testing_support
