#include "convert/lurd_rebuild.h"

#include <algorithm>
#include <cstdint>

#include "app/clipboard_levels.h"
#include "app/collection.h"
#include "app/globals.h"
#include "convert/convert_state.h"
#include "convert/lurd_transforms.h"
#include "core/board.h"
#include "core/moves.h"
#include "platform/menu_commands.h"
#include "playback/playback.h"
#include "playback/recording.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

// Cell codes of the rebuild (its own, not the board's).
enum : std::uint8_t {
    rbUnknown = 0,
    rbFloor = 1,
    rbGoal = 2,
    rbKeeper = 3,
    rbBox = 4,
    rbBoxOnGoal = 5,
    rbWall = 6,
    rbKeeperOnGoal = 7,
    rbWallMark = 8,  // a wall to be, while the walls are found
};
constexpr char kOutputChar[] = {' ', ' ', '.', '@', '$', '*', '#', '+'};

// The move of a solution letter (a history letter: "udlr" walk, "UDLR" push).
struct Step {
    long long dr, dc;
    bool push;
};
Step stepOf(char letter) {
    const core::Letter l = core::readHistoryLetter(letter);
    const core::Move& m = core::moveOf(l.direction);
    return {m.rowStep, m.colStep, l.withBox};
}

LurdRebuild refusal(std::string text, const std::string& title, bool error = false) {
    LurdRebuild r;
    r.refusalText = std::move(text);
    r.refusalTitle = title;
    r.refusalIsError = error;
    return r;
}

std::string atLetter(long long p) { return gbk("错误的LURD答案!\r\n错误发生在第") + std::to_string(p); }

LurdRebuild noRoom(char letter, long long p) {
    std::string suffix;
    switch (letter) {
    case 'L': suffix = gbk("个字符 L "); break;
    case 'R': suffix = gbk("个字符 R "); break;
    case 'U': suffix = gbk("个字符 U"); break;
    case 'D': suffix = gbk("个字符 D "); break;
    default: suffix = gbk("个字符 ") + std::string(1, letter) + gbk(" 主角无空间移动"); break;
    }
    return refusal(atLetter(p) + suffix, gbk("非正确的推箱子答案"));
}

LurdRebuild missingBox(char letter, long long p) {
    return refusal(atLetter(p) + gbk("个字符 ") + std::string(1, letter) + gbk(" ,缺少移动的箱子"),
                   gbk("非正确的推箱子答案"));
}

// Our own message: the answer may well be right, only the board is too small.
LurdRebuild tooLarge(long long rows, long long cols) {
    return refusal(gbk("还原的关卡有 ") + std::to_string(rows) + gbk(" 行 ") + std::to_string(cols) + gbk(" 列，超过 ") +
                       std::to_string(core::kMaxBoardRows) + gbk(" 行或 ") + std::to_string(core::kMaxBoardCols) +
                       gbk(" 列，不能作为关卡打开"),
                   gbk("还原的关卡太大"));
}

// The known cells' extent, relative to the final cell of the last pushed box.
struct Extent {
    long long top = 0, bottom = 0, left = 0, right = 0;
    void take(long long r, long long c) {
        top = std::min(top, r);
        bottom = std::max(bottom, r);
        left = std::min(left, c);
        right = std::max(right, c);
    }
    // With one cell of margin on every side.
    long long height() const { return bottom - top + 3; }
    long long width() const { return right - left + 3; }
};

}  // namespace

std::string lurdSolutionLetters(std::string_view text) {
    std::string letters;
    for (std::size_t i = 0; i < text.size();) {
        const int len = core::gbkCharLength(text, i);
        if (len == 1 && core::readHistoryLetter(text[i]).direction != core::kNoDirection) letters += text[i];
        i += static_cast<std::size_t>(len);
    }
    return letters;
}

LurdRebuild rebuildLevelRows(std::string_view text) {
    const std::string letters = lurdSolutionLetters(text);
    const long long n = static_cast<long long>(letters.size());
    if (n == 0) return refusal(gbk("错误的剪辑版文本无法还原"), gbk("请复制正确的LRUD文本"), true);
    if (!stepOf(letters.back()).push)
        return refusal(gbk("错误的LURD答案\r\n错误发生在最后一个字符,此字符说明推箱子游戏并未完成"),
                       gbk("非完整的推箱子答案"));

    // Every letter moves the keeper one cell back whatever the cells hold, so
    // the cells the backward pass touches, and the level's size, are known
    // before it runs: the grid is made once, just large enough, and a level
    // the board cannot hold is refused before it.
    const Step last = stepOf(letters.back());
    Extent ext;
    ext.take(-last.dr, -last.dc);
    {
        long long kr = -last.dr, kc = -last.dc;
        for (long long i = 0; i < n; ++i) {
            const Step s = stepOf(letters[static_cast<std::size_t>(n - 1 - i)]);
            ext.take(kr - s.dr, kc - s.dc);
            if (s.push) ext.take(kr + s.dr, kc + s.dc);
            kr -= s.dr;
            kc -= s.dc;
        }
    }
    if (ext.height() > core::kMaxBoardRows || ext.width() > core::kMaxBoardCols) return tooLarge(ext.height(), ext.width());

    const long long H = ext.height(), W = ext.width();
    std::vector<std::uint8_t> grid(static_cast<std::size_t>(H * W), rbUnknown);
    auto at = [&](long long r, long long c) -> std::uint8_t& {
        return grid[static_cast<std::size_t>((r - ext.top + 1) * W + (c - ext.left + 1))];
    };

    at(0, 0) = rbBoxOnGoal;
    long long kr = -last.dr, kc = -last.dc;
    at(kr, kc) = rbFloor;
    for (long long i = 0; i < n; ++i) {
        const char letter = letters[static_cast<std::size_t>(n - 1 - i)];
        const long long p = n - i;
        const Step s = stepOf(letter);
        std::uint8_t& back = at(kr - s.dr, kc - s.dc);
        if (back == rbBox || back == rbBoxOnGoal) return noRoom(letter, p);
        if (s.push) {
            std::uint8_t& box = at(kr + s.dr, kc + s.dc);
            if (box == rbUnknown) box = rbBoxOnGoal;  // first seen going backwards: its final cell
            if (back == rbUnknown) back = rbFloor;
            if (box != rbBox && box != rbBoxOnGoal) return missingBox(letter, p);
            box = box == rbBoxOnGoal ? rbGoal : rbFloor;
            std::uint8_t& keeper = at(kr, kc);
            keeper = keeper == rbGoal ? rbBoxOnGoal : rbBox;
        } else if (back == rbUnknown) {
            back = rbFloor;
        }
        kr -= s.dr;
        kc -= s.dc;
    }
    std::uint8_t& start = at(kr, kc);
    start = start == rbGoal ? rbKeeperOnGoal : rbKeeper;

    // Walls: every unknown cell beside (diagonals too) a known one.
    for (long long r = 0; r < H; ++r)
        for (long long c = 0; c < W; ++c) {
            const std::uint8_t code = grid[static_cast<std::size_t>(r * W + c)];
            if (code == rbUnknown || code == rbWallMark) continue;
            for (long long nr = std::max(0LL, r - 1); nr <= std::min(H - 1, r + 1); ++nr)
                for (long long nc = std::max(0LL, c - 1); nc <= std::min(W - 1, c + 1); ++nc) {
                    std::uint8_t& v = grid[static_cast<std::size_t>(nr * W + nc)];
                    if (v == rbUnknown) v = rbWallMark;
                }
        }

    LurdRebuild out;
    out.rows.reserve(static_cast<std::size_t>(H));
    for (long long r = 0; r < H; ++r) {
        std::string row(static_cast<std::size_t>(W), ' ');
        for (long long c = 0; c < W; ++c) {
            const std::uint8_t code = grid[static_cast<std::size_t>(r * W + c)];
            row[static_cast<std::size_t>(c)] = code == rbWallMark ? '#' : kOutputChar[code];
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::string lurdRebuildFileText(const std::vector<std::string>& rows, const std::string& homepage,
                                const std::string& letters) {
    std::string text;
    for (const std::string& row : rows) text += row + "\r\n";
    text += gbk("Title:Tovik推箱子LRUD2XSB还原关卡") + "\r\n";
    text += "Author:" + homepage + "\r\n";
    text += "Solution:" + letters + "\r\n";
    return text;
}

void rebuildLevelFromLurd(int mode) {
    auto& g = G();
    const std::string text = core::withoutKeyLines(clip::text());
    if (text.empty() && clip::lastTextTooLong()) return;  // told as such
    const LurdRebuild level = rebuildLevelRows(text);
    if (!level.ok()) {
        ui::messageBox(level.refusalText, level.refusalTitle, level.refusalIsError ? ui::Icon::Error : ui::Icon::None);
        return;
    }
    if (mode == 2) {
        std::string rows;
        for (const std::string& row : level.rows) rows += row + "\r\n";
        clip::setText(rows);
        return;
    }
    const std::string path = mode == 1 ? files::runDir() + "\\lrud2xsb.xsb" : g.convert.lurdRebuildPath;
    // Only the letters follow "Solution:": other clipboard text could add
    // lines (a board, key lines) to the file.
    if (!writeFileOrSayWhy(path, lurdRebuildFileText(level.rows, g.app.homepageAddress, lurdSolutionLetters(text))))
        return;
    if (mode != 1) return;
    if (ui::messageBox(gbk("还原的文件保存在程序目录\r\n文件名为:LRUD2XSB.XSB\r\n\r\n如果打开关卡,需要演示校对,只需 "
                           "按剪辑板答案文本行走 即可"),
                       gbk("LRUD2XSB还原完毕,是否打开此关卡?"), ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // The old board's playback must not go on over the new level, nor its
    // recording (a load stops both the same way).
    if (g.app.playbackActive == 1) {
        stopPlayback();
        if (g.app.recordingActive == 1) abandonRecording();
    }
    openCollection(path);
    ui::setCaption(g.mainWindow, g.app.baseCaption + gbk("  LURD简介:世界箱友共享的一种推箱子答案格式"));
}

void cmdRebuildLevelFromLurd(int mode) {
    if (mode == 3) {
        const std::string chosen = ui::saveFileDialog(gbk("LURD格式转换XSB保存文件"), "*.xsb|*.xsb", "", "xsb");
        if (chosen.empty()) return;
        G().convert.lurdRebuildPath = chosen;
    }
    rebuildLevelFromLurd(mode);
}

void bindLurdTools(int mainWindow) {
    bindMenuCommands(mainWindow, {
                                     {"剪辑板LURD答案还原XSB格式关卡并打开", [] { cmdRebuildLevelFromLurd(1); }},
                                     {"剪辑板LURD答案转XSB文本并置剪辑板", [] { cmdRebuildLevelFromLurd(2); }},
                                     {"剪辑板LURD答案转关卡文件", [] { cmdRebuildLevelFromLurd(3); }},
                                 });
    bindLurdTransforms(mainWindow);
}
