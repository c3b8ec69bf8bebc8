// The layer rule is read off the include lines: cmake/layers.cmake, run on a
// small tree of folders, passes the includes that go down and names both
// files of every one that goes up, sideways or outside the layers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "setup/command_run.h"

namespace fs = std::filesystem;

namespace {

// Commas part the layers from the bottom up and "|" joins folders that share one: app is layer 1,
// display 2, play 3, convert and editor together 4, root 5. core/ and platform/ are not listed,
// since the cases below expect rules of their own for them.
const char* const kLayers = "app,display,play,convert|editor,root";

// A tree with one file per folder that includes only what the rule allows.
class LayerRule : public testing::Test {
protected:
    void SetUp() override { writeTree(); }
    void TearDown() override { fs::remove_all(top_); }

    void writeTree() {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's trees.
        top_ = fs::temp_directory_path() / ("tovik-layers-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Starting from nothing matters within a test too: a loop that calls this again must not
        // keep the break of its previous case.
        fs::remove_all(top_);
        write("core/board.h", "#include <vector>\n#include \"core/moves.h\"\n");
        write("core/moves.h", "#include <string>\n");
        write("platform/files.h", "#include <QString>\n#include <png.h>\n#include \"platform/text.h\"\n");
        write("platform/text.h", "#include <string>\n");
        // <string.h> has to pass outside platform/, although it looks like the <png.h> that is
        // refused there.
        write("app/state.h", "#include <string.h>\n#include \"core/board.h\"\n#include \"platform/files.h\"\n");
        // The same file in two spellings: the relative one passes only if it is resolved from the
        // including file's folder.
        write("display/view.h", "#include \"app/state.h\"\n#include \"../app/state.h\"\n");
        // The semicolon in the trailing comment is deliberate input: CMake separates list items
        // with it, so a script that handles lines as lists could split here.
        write("play/step.cpp", "#include \"display/view.h\"  // the view; and the model\n#include \"app/state.h\"\n");
        write("convert/box.cpp", "#include \"play/step.cpp\"\n");
        write("editor/grid.cpp", "#include \"app/state.h\"\n");
        write("root/main.cpp", "#include \"convert/box.cpp\"\n#include \"editor/grid.cpp\"\n");
        // A Qt header outside platform/ that must still pass, so files under tests/ are not held
        // to the rule themselves.
        write("tests/helper.h", "#include <QString>\n");
    }

    // Replaces the whole file, so a case's text becomes its only include. The temporary stream
    // closes at the end of its statement, which puts the text on disk before CMake reads it.
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((top_ / file).parent_path());
        std::ofstream(top_ / file) << text;
    }

    CommandRun check() {
        // The single quotes keep the shell from taking the "|" in the layers as a pipe. Error
        // messages of CMake go to standard error, hence the redirection into the output that is
        // read.
        return runCommand("cmake '-DTOP=" + top_.string() + "' '-DLAYERS=" + kLayers + "' -P '" TOVIK_SOURCE_DIR
                          "/cmake/layers.cmake' 2>&1");
    }

    fs::path top_;
};

}  // namespace

TEST_F(LayerRule, IncludesDownTheLayersPass) {
    const CommandRun r = check();
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(LayerRule, EveryBreakNamesBothFilesAndWhy) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> said;  // in the message, in this order on one line
    };
    // The breaks cover upward includes in both spellings, sideways ones, folders that are no
    // layer, libraries outside platform/, the limits of core/ and platform/, and a path that
    // leaves the tree.
    const std::vector<Case> cases = {
        {"display/view.h", "#include \"play/step.cpp\"\n",
         {"display/view.h includes \"play/step.cpp\"", "upward", "play/ (layer 3: play) stands above display/ (layer 2",
          "a folder includes only itself and the layers below it"}},
        {"display/view.h", "#include \"../play/step.cpp\"\n",
         {"display/view.h includes \"../play/step.cpp\" (play/step.cpp)", "upward"}},
        {"convert/box.cpp", "#include \"editor/grid.cpp\"\n",
         {"convert/box.cpp includes \"editor/grid.cpp\"", "one layer (convert|editor)"}},
        {"app/state.h", "#include \"tests/helper.h\"\n", {"app/state.h includes \"tests/helper.h\"", "tests/ is no layer"}},
        {"app/state.h", "#include <QString>\n", {"app/state.h includes <QString>", "only platform/ sees Qt"}},
        {"play/step.cpp", "#include <png.h>\n", {"play/step.cpp includes <png.h>", "only platform/ sees Qt and the C libraries"}},
        {"core/moves.h", "#include \"platform/text.h\"\n",
         {"core/moves.h includes \"platform/text.h\"", "core/ includes only the standard library and core/"}},
        {"core/moves.h", "#include <QString>\n", {"core/moves.h includes <QString>", "core/ includes only"}},
        {"platform/text.h", "#include \"app/state.h\"\n",
         {"platform/text.h includes \"app/state.h\"", "platform/ is the base beneath every layer"}},
        {"root/main.cpp", "#include \"../../elsewhere.h\"\n", {"root/main.cpp includes \"../../elsewhere.h\"", "outside the sources"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        // Restores the passing tree, so the one file written next is the only cause of a failure.
        writeTree();
        write(c.file, c.text);
        const CommandRun r = check();
        EXPECT_NE(r.exitCode, 0) << r.output;
        // A nonzero exit code could also mean that the command never ran, so the message itself is
        // looked for. The assertion ends the test when it is missing, because substr would throw
        // on npos.
        const std::size_t line = r.output.find(c.said.front());
        ASSERT_NE(line, std::string::npos) << r.output;
        // Cut at the line's end, so that fragments from another break's message cannot satisfy
        // this case.
        const std::string rest = r.output.substr(line, r.output.find('\n', line) - line);
        std::size_t at = 0;
        for (const std::string& s : c.said) {
            // Each search starts where the previous fragment began, not after it: order is kept,
            // but fragments may overlap.
            at = rest.find(s, at);
            EXPECT_NE(at, std::string::npos) << "'" << s << "' in: " << rest;
            if (at == std::string::npos) break;
        }
    }
}

TEST_F(LayerRule, AllBreaksAreListedAtOnce) {
    // One break goes up from the lowest layer to the highest, the other sideways within layer 4. A
    // check that stopped at its first finding would miss one of them.
    write("app/state.h", "#include \"root/main.cpp\"\n");
    write("editor/grid.cpp", "#include \"convert/box.cpp\"\n");
    const CommandRun r = check();
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("app/state.h includes \"root/main.cpp\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("editor/grid.cpp includes \"convert/box.cpp\""), std::string::npos) << r.output;
}
