/*
 * Runs two modal windows, one for the stored answers and one for the moves made and the board.
 * showModalWindow loads a window, and during loading its binder hooks the controls and fills the
 * edit boxes from the current state. Both windows keep their id in G().records, where the later
 * handlers find it. The copy handlers differ: the answer window converts the stored text again,
 * while the move window copies what its edit box holds.
 */
#include "records/record_windows.h"

#include "app/globals.h"
#include "app/solution_records.h"
#include "records/move_analysis.h"
#include "records/move_notations.h"
#include "records/records_commands.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "records/records_state.h"

namespace {

// The edit box of each page of the move record window (page 10 has none).
constexpr const char* kPageBoxes[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框7",
                                      "编辑框6", "编辑框5", "编辑框8", "编辑框9"};
// One more than there are boxes, so valid indexes into kPageBoxes come from pages 1 to 9.
constexpr int kPageCount = 10;

// Loads a window definition, binds it in `bind`, shows it modally and
// forgets it once closed.
void showModalWindow(const char* definition, int& windowId, void (*bind)(ui::WindowId)) {
    const ui::WindowId w = ui::loadWindow(definition, [&windowId, bind](ui::WindowId created) {
        // Set before bind runs, because the binders fill the boxes through this field. The
        // reference stays good as both callers pass a member of G().
        windowId = created;
        bind(created);
    });
    if (!w) return;
    ui::moveWindow(w, 50, 50);
    ui::showModal(w);
    if (ui::windowExists(w)) ui::closeWindow(w);
    // Cleared only while it still names this window, so an id stored by another opening is not
    // lost.
    if (windowId == w) windowId = 0;
}

void bindSolutionRecordWindow(ui::WindowId w) {
    const std::pair<const char*, SolutionNotation> buttons[] = {
        {"按钮1", SolutionNotation::Arrows},
        {"按钮2", SolutionNotation::ChineseWords},
        {"按钮3", SolutionNotation::Keypad},
        {"按钮4", SolutionNotation::Lurd},
    };
    // The notation is copied into the handler, since the local button table is gone by the time a
    // click arrives.
    for (const auto& [name, notation] : buttons)
        ui::bind(w, gbk(name), ui::Event::Click, [n = notation](const ui::EventArgs&) { onSolutionCopyButtonClicked(n); });
    onSolutionRecordWindowCreated();
}

void bindMoveRecordWindow(ui::WindowId w) {
    // The event's delta carries the 0-based index of the new page.
    ui::bind(w, gbk("高级选择夹1"), ui::Event::Changed, [](const ui::EventArgs& e) { onMoveRecordTabChanged(e.delta); });
    ui::bind(w, gbk("图形按钮1"), ui::Event::Click, [](const ui::EventArgs&) { onMoveRecordCopyClicked(); });
    onMoveRecordWindowCreated();
}

// The current position as a board value.
core::Board currentBoard() { return G().app.board; }

}  // namespace

std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The test for i == 0 keeps the look at the previous character inside the text. "a", LF,
        // "b", CR LF gains one CR, before the first LF; the second break stays as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

void openSolutionRecordWindow() {
    showModalWindow("SolutionRecordWindow", G().records.solutionRecordWindow, bindSolutionRecordWindow);
}

void onSolutionRecordWindowCreated() {
    const auto& g = G();
    const ui::WindowId w = g.records.solutionRecordWindow;
    ui::setText(w, gbk("编辑框1"), g.app.firstSolutionText);
    ui::setText(w, gbk("编辑框2"), g.app.bestMovesLurd);
    ui::setText(w, gbk("编辑框3"), g.app.bestPushesLurd);
}

void onSolutionCopyButtonClicked(SolutionNotation notation) {
    const auto& g = G();
    const ui::WindowId w = g.records.solutionRecordWindow;
    // Points at the stored text without copying it. With no radio button checked the source is
    // null and the clipboard keeps its contents.
    const std::string* source = ui::isChecked(w, gbk("单选框1"))   ? &g.app.firstSolutionText
                                : ui::isChecked(w, gbk("单选框2")) ? &g.app.bestMovesLurd
                                : ui::isChecked(w, gbk("单选框3")) ? &g.app.bestPushesLurd
                                                                   : nullptr;
    if (!source) return;
    switch (notation) {
    case SolutionNotation::Arrows: clip::setText(arrowText(*source)); break;
    case SolutionNotation::ChineseWords: clip::setText(chineseDirectionText(*source)); break;
    case SolutionNotation::Keypad: clip::setText(numpadText(*source)); break;
    case SolutionNotation::Lurd: clip::setText(*source); break;
    }
}

void cmdOpenMoveRecordWindow() { showModalWindow("MoveRecordWindow", G().records.moveRecordWindow, bindMoveRecordWindow); }

void onMoveRecordWindowCreated() {
    auto& g = G();
    const ui::WindowId w = g.records.moveRecordWindow;
    // Empties all nine boxes, as the ninth is written further down only when there is a pull text.
    for (const char* box : kPageBoxes) ui::setText(w, gbk(box), "");
    const std::string moves = movesMadeText();
    const core::Board board = currentBoard();
    // Position decides the page: each entry goes to the box at the same place in kPageBoxes. The
    // box numbers do not follow the pages; page 5, the run lengths, sits in the box numbered 7.
    const std::string pages[] = {
        moves,
        arrowText(moves),
        chineseDirectionText(moves),
        numpadText(moves),
        runLengthText(moves),
        boardText(g.app.currentLevel),
        boardRowsText(board),
        mf8BoardText(board),
    };
    for (int page = 1; page <= 8; ++page) ui::setText(w, gbk(kPageBoxes[page - 1]), pages[page - 1]);
    // Until a tab change is reported, the copy button works on page 1.
    g.records.moveRecordTab = 1;
    if (!g.records.reversePullText.empty()) ui::setText(w, gbk(kPageBoxes[8]), g.records.reversePullText);
}

void onMoveRecordTabChanged(int pageIndex) { G().records.moveRecordTab = pageIndex + 1; }

void onMoveRecordCopyClicked() {
    const auto& r = G().records;
    // Page 10 has no edit box, so copying does nothing there; the check also keeps the index below
    // within 0 to 8.
    if (r.moveRecordTab < 1 || r.moveRecordTab >= kPageCount) return;
    // The box shows CR LF as one break and hands back LF alone.
    clip::setText(withCrLf(ui::text(r.moveRecordWindow, gbk(kPageBoxes[r.moveRecordTab - 1]))));
}
