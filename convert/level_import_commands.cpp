/*
 * Converts between level files and other collection formats by menu command. An import asks for a
 * file, names its output after it, reads all bytes into memory, has a format reader turn them into
 * level text, writes that text and offers to open it. The export goes the other way, from the open
 * collection to a BOX file. The format readers work on bytes alone, while the dialogs, files and
 * messages are handled here. Each step that fails or is declined ends its command.
 */
#include "convert/level_import_commands.h"

#include <optional>

#include "app/clipboard_levels.h"
#include "app/collection.h"
#include "app/globals.h"
#include "convert/box_format.h"
#include "convert/sheet_export.h"
#include "convert/sheet_import_window.h"
#include "convert/slc_format.h"
#include "core/board.h"
#include "platform/menu_commands.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/xml.h"

namespace {

// The output of every importer: the input's full path + ".xsb".
std::string convertedLevelFileOf(const std::string& input) { return input + ".xsb"; }

// The closing backslash makes this a folder path, used as the place where an open dialog starts.
std::string formatFolder(const char* name) { return files::runDir() + "\\" + name + "\\"; }

// The input's bytes; nullopt, after saying so, when it cannot be read or is
// larger than any level collection the game reads.
std::optional<std::string> readInput(const std::string& path) {
    files::FileError error;
    std::optional<std::string> bytes = files::readBytes(path, error);
    if (!bytes) {
        // The cause is added as a second line only when the error holds one.
        ui::messageBox(gbk("无法读取文件：") + files::displayPath(path) + (error ? "\r\n" + causeLine(error) : std::string()),
                       gbk("转换失败"), ui::Icon::Error);
        return std::nullopt;
    }
    // The limit applies to BOX and MAP input as well as XML, and a file of exactly this size still
    // passes.
    if (bytes->size() > xml::kMaxDocumentBytes) {
        ui::messageBox(gbk("文件太大，不是可以转换的关卡文件：") + files::displayPath(path), gbk("转换失败"), ui::Icon::Error);
        return std::nullopt;
    }
    return bytes;
}

// Asks before an existing level file of that name is replaced.
bool mayWriteOutput(const std::string& output) {
    // With no file of that name there is nothing to lose and no question. Otherwise only a Yes
    // lets the caller go on.
    if (!files::fileExists(output)) return true;
    return ui::messageBox(gbk("发现同名的XSB文件，是否覆盖转换？"), gbk("操作警告"), ui::Icon::Warning,
                          ui::Buttons::YesNo) == ui::Answer::Yes;
}

bool writeOutput(const std::string& output, const std::string& text) { return writeFileOrSayWhy(output, text); }

// The line that counts the levels of a file left out as holding no level.
std::string leftOutLine(int leftOutCount) {
    // No line end is added, because the text is used both as a whole message and as one line of a
    // longer one.
    return gbk("有 ") + std::to_string(leftOutCount) + gbk(" 关数据有误，未转换");
}

// The closing message of the importers, and the offer to open the result.
void finishImport(const std::string& output, int levelCount, const char* sourceWord, int leftOutCount = 0) {
    if (levelCount == 0) {
        // A file whose levels were all wrong does hold level data: the box
        // says which it is, never both.
        ui::messageBox(leftOutCount > 0 ? leftOutLine(leftOutCount) : gbk("文件没有关卡数据"), gbk("无效关卡文件"),
                       ui::Icon::Error);
        return;
    }
    // For BOX input the two counts do not overlap: 10 levels in the file with 2 too large are told
    // as 8 converted and 2 left out.
    std::string text = gbk("转换的文件共有 ") + std::to_string(levelCount) + gbk(" 关\r\n");
    if (leftOutCount > 0) text += leftOutLine(leftOutCount) + "\r\n";
    text += gbk("文件保存在") + gbk(sourceWord) + gbk("同一目录下\r\n是否打开转换后的关卡？");
    if (ui::messageBox(text, gbk("恭喜 转换成功"), ui::Icon::Information, ui::Buttons::YesNo) == ui::Answer::Yes)
        openCollection(output);
}

// SLC reading of `bytes` into the level file, after the overwrite question.
void convertSlcBytes(const std::string& output, const std::string& bytes) {
    const SlcImport slc = readSlcFile(bytes);
    // The text is written before the level count is looked at; a failed write skips the closing
    // message.
    if (!writeOutput(output, slc.text)) return;
    finishImport(output, slc.levelCount, "XML文件", slc.leftOutCount);
}

}  // namespace

std::string parserCopyPath() { return files::runDir() + "\\slc2xml.xml"; }

void cmdExportCollectionAsBox() {
    const std::string path =
        ui::saveFileDialog(gbk("打开的关卡集文件转换到BOX格式文件"), gbk("BOX关卡文件（*.box)|*.box"), "", "box");
    if (path.empty()) return;
    const AppState& a = G().app;
    // The whole file is built in memory first, so a collection that is refused leaves the chosen
    // path untouched.
    const BoxExport box = writeBoxFile(a.collectionFileName, a.levelCount, a.levelLines, a.levelExtraLines);
    // Levels count from 1, and 0 means that none was too wide.
    if (box.tooWideLevel > 0) {
        ui::messageBox(gbk("第") + std::to_string(box.tooWideLevel) + gbk("关有超过 ") + std::to_string(core::kMaxBoardCols) +
                           gbk(" 列的关卡行，不是可以转换的关卡\r\n没有生成BOX文件"),
                       gbk("转换失败"), ui::Icon::Error);
        return;
    }
    writeFileOrSayWhy(path, box.bytes);
}

void cmdConvertBoxToXsb() {
    const std::string input = ui::openFileDialog(gbk("BOX关卡文件转XSB文件"), "*.box|*.box", formatFolder("box"));
    if (input.empty()) return;
    // The old extension stays in the name: "set.box" gives "set.box.xsb", so it does not collide
    // with the output of a "set.slc" in the same folder.
    const std::string output = convertedLevelFileOf(input);
    if (!mayWriteOutput(output)) return;
    const std::optional<std::string> bytes = readInput(input);
    if (!bytes) return;
    const BoxImport box = readBoxFile(*bytes);
    // This comes before the check for a rejected file, so the levels read ahead of the bad line
    // are kept on disk even though the message below reports a failure and no opening is offered.
    if (!writeOutput(output, box.text)) return;
    if (box.rejected) {
        ui::messageBox(gbk("此文件是加密或错误的BOX文件，请解密后转换"), gbk("非标准的BOX推箱子文件"),
                       ui::Icon::Error);
        return;
    }
    finishImport(output, box.levelCount, "BOX文件", box.leftOutCount);
}

void cmdConvertSlcToXsb(SlcVariant variant) {
    // The variant is used up by the dialog; both kinds of file then go through the same reader.
    const bool xmlFile = variant == SlcVariant::Xml;
    const std::string input = ui::openFileDialog(gbk("XML关卡文件转XSB文件"), xmlFile ? "*.xml|*.xml" : "*.slc|*.slc",
                                                 formatFolder(xmlFile ? "xml" : "slc"));
    if (input.empty()) return;
    const std::string output = convertedLevelFileOf(input);
    if (!mayWriteOutput(output)) return;
    // When there are no bytes, readInput has already shown the reason, so nothing more is said
    // here.
    if (const std::optional<std::string> bytes = readInput(input)) convertSlcBytes(output, *bytes);
}

void cmdConvertSlcToXsbWithParser() {
    const std::string input = ui::openFileDialog(gbk("XML关卡文件转XSB文件"), "*.slc|*.slc", formatFolder("slc"));
    if (input.empty()) return;
    // A copy left by an earlier run must never stand in for this file.
    const std::string copy = parserCopyPath();
    // Removing the old copy comes before the reading, so if a later step fails no copy is left
    // that belongs to another file.
    if (files::fileExists(copy) && !files::removeFile(copy)) {
        showFileWriteFailure(copy);
        return;
    }
    const std::optional<std::string> bytes = readInput(input);
    if (!bytes) return;
    const std::optional<std::string> document = xml::reformatDocument(*bytes, "\r\n");
    if (!document) {
        ui::messageBox(gbk("此文件不是可以读取的XML文档，无法转换：") + files::displayPath(input), gbk("无效关卡文件"), ui::Icon::Error);
        return;
    }
    // The copy is written before the overwrite question, so answering No leaves the new copy in
    // place and the existing level file as it was.
    if (!writeOutput(copy, *document)) return;
    // The level file stands beside the chosen file, not beside the copy.
    const std::string output = convertedLevelFileOf(input);
    // The reader gets the reformatted text from memory; the copy on disk is not read back.
    if (mayWriteOutput(output)) convertSlcBytes(output, *document);
}

void cmdConvertMapToXsb() {
    const std::string input =
        ui::openFileDialog(gbk("MAP格式转换XSB保存文件"), "*.map|*.map", formatFolder("map"));
    if (input.empty()) return;
    const std::optional<std::string> bytes = readInput(input);
    if (!bytes) return;
    const MapImport map = readMapFile(*bytes);
    // Both checks come before the output is named or written, so a refused map leaves no level
    // file behind.
    if (!map.valid) {
        ui::messageBox(gbk("此文件不是有效的MAP关卡文件（没有行宽）"), gbk("无效关卡文件"), ui::Icon::Error);
        return;
    }
    if (map.tooWide) {
        ui::messageBox(gbk("此文件的关卡行宽超过 ") + std::to_string(core::kMaxBoardCols) + gbk(" 列，不能作为关卡打开"),
                       gbk("无效关卡文件"), ui::Icon::Error);
        return;
    }
    const std::string output = convertedLevelFileOf(input);
    if (!writeOutput(output, map.text)) return;
    // This command closes with its own question instead of finishImport, and gives no level count.
    if (ui::messageBox(gbk("转换的文件保存在AMP文件同一目录下\r\n是否打开转换后的关卡？"), gbk("恭喜 转换成功"),
                       ui::Icon::Information, ui::Buttons::YesNo) == ui::Answer::Yes)
        openCollection(output);
}

// The lambdas fix the variant, because a menu command is called without arguments; the other
// commands fit as they are.
void bindLevelFormatCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
        {"当前打开关卡集转为BOX格式关卡文件", cmdExportCollectionAsBox},
        {"BOX文件转XSB文件", cmdConvertBoxToXsb},
        {"XML文件转XSB文件", [] { cmdConvertSlcToXsb(SlcVariant::Xml); }},
        {"W3C标准SLC转XSB文件_不支持DTD", [] { cmdConvertSlcToXsb(SlcVariant::Slc); }},
        {"SLC数据文件转XSB文件_支持DTD", cmdConvertSlcToXsbWithParser},
        {"究极MAP单关卡地图文件转XSB文件", cmdConvertMapToXsb},
        {"当前打开关卡集转为推箱子关卡专用Excel数据表文件", cmdExportCollectionToExcel},
        {"专用推箱子关卡Excel数据库文件转换XSB关卡文件", cmdOpenSheetImport},
    });
}
