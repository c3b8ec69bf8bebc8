// ClipboardTextWindow: the clipboard's text in an edit box, saved as a level
// file, saved behind the current level's board as its solution, or put back.
#include "convert/clipboard_text_window.h"

#include "app/clipboard_levels.h"
#include "app/globals.h"
#include "convert/clipboard_tools.h"
#include "convert/convert_state.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

std::string crLfLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // One pass turns each break into one CR LF, so "a\rb\r\n\nc" comes out as a, CR LF, b, two CR
    // LF, c, and text already in CR LF is unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r') {
            out += "\r\n";
            // The LF of a CR LF pair is passed over here; otherwise the pair would count as two
            // breaks and give an extra blank line.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (ch == '\n') {
            out += "\r\n";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string levelWithSolutionText(std::span<const std::string> boardLines, const std::string& answer) {
    std::string out;
    for (const std::string& line : boardLines) {
        // An empty entry ends the board even when more lines follow. With no board lines at all,
        // only the "solution:" line is returned.
        if (line.empty()) break;
        out += line + "\r\n";
    }
    return out + "solution:" + answer;
}

namespace {

const std::string& textBox() { return gbk("编辑框1"); }

// The edit box's text with the line ends a level file has.
std::string boxText(ui::WindowId w) { return crLfLineEnds(ui::text(w, textBox())); }

// Asks for a name and writes the box's text there; the result is told.
void saveBoxText(ui::WindowId w) {
    // An empty path means that no name was chosen, and nothing is written.
    const std::string path = ui::saveFileDialog(gbk("保存关卡文件"), "*.xsb|*.xsb", "", "xsb");
    if (path.empty()) return;
    // A failed write ends here, so the success box below is shown only for a file that was
    // written.
    if (!writeFileOrSayWhy(path, boxText(w))) return;
    ui::messageBox(gbk("保存关卡") + files::displayPath(path) + gbk("成功"), gbk("操作提醒"), ui::Icon::Information);
}

}  // namespace

void onClipboardTextWindowCreated(ui::WindowId w) {
    ui::setText(w, textBox(), clip::text());
    ui::setChecked(w, gbk("单选框1"), true);
    ui::setChecked(w, gbk("单选框2"), false);
    ui::setChecked(w, gbk("单选框3"), false);
}

void onClipboardTextAddLevelClicked(ui::WindowId w) {
    const auto& a = G().app;
    // Level numbers start at 1. Outside 1 to levelCount there are no board lines to look up, and
    // the box gets "solution:" and its text alone.
    const bool haveLevel = a.currentLevel >= 1 && a.currentLevel <= a.levelCount;
    const std::span<const std::string> lines =
        haveLevel ? a.levelLines.lines(a.currentLevel) : std::span<const std::string>();
    // The whole box is replaced: its old text, read first, comes back as the answer behind the
    // board.
    ui::setText(w, textBox(), levelWithSolutionText(lines, boxText(w)));
}

void onClipboardTextConfirmClicked(ui::WindowId w) {
    if (ui::isChecked(w, gbk("单选框1"))) {
        // Only this choice refuses an empty box; the next one saves the box as it stands.
        if (boxText(w).empty()) {
            ui::messageBox(gbk("剪辑板内容为空，无法保存文件"), gbk("操作提醒"), ui::Icon::Error);
            return;
        }
        saveBoxText(w);
    } else if (ui::isChecked(w, gbk("单选框2"))) {
        saveBoxText(w);
    } else if (ui::isChecked(w, gbk("单选框3"))) {
        clip::clear();
        clip::setText(boxText(w));
        ui::messageBox(gbk("上面编辑内容已重置剪辑板"), gbk("操作提醒"), ui::Icon::Information);
    }
}

void openClipboardTextWindow() {
    auto& c = G().convert;
    // The handlers keep their own copy of the window id, since the callback's parameter is gone by
    // the time a click arrives.
    const ui::WindowId w = ui::loadWindow("ClipboardTextWindow", [](ui::WindowId created) {
        ui::bind(created, gbk("单选框2"), ui::Event::Click,
                 [created](const ui::EventArgs&) { onClipboardTextAddLevelClicked(created); });
        ui::bind(created, gbk("按钮1"), ui::Event::Click,
                 [created](const ui::EventArgs&) { onClipboardTextConfirmClicked(created); });
        onClipboardTextWindowCreated(created);
    });
    if (!w) return;
    c.clipboardTextWindow = w;
    ui::showModal(w);
    // The window may already be gone when the modal run ends, so it is closed only if it still
    // exists.
    if (ui::windowExists(w)) ui::closeWindow(w);
    G().convert.clipboardTextWindow = 0;
}
