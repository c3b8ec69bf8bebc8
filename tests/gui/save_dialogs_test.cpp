#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

class SaveDialogs : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", "#####\r\n#@$.#\r\n#####\r\nTitle:a\r\n");
        boot();
    }
};

// The player types a name without an extension: the file written carries the
// dialog's own, and a name with an extension of its own keeps it.
TEST_F(SaveDialogs, ANameTypedWithoutExtensionGetsTheDialogsOwn) {
    struct Case {
        const char* item;
        std::string clipboard;  // put on the clipboard first when not empty
        const char* typed;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"剪辑板LURD答案转关卡文件", "R", "myrebuild", "myrebuild.xsb"},
        {"当前打开关卡集转为BOX格式关卡文件", "", "export", "export.box"},
        {"导出当前游戏关卡集重置作者标题", "", "headers", "headers.xsb"},
        {"过滤并保存含关卡复制数据_网页复制增强", "#####\r\n#@$.#\r\n#####\r\n", "caught", "caught.txt"},
        {"当前打开关卡集转为BOX格式关卡文件", "", "export.dat", "export.dat"},
    };
    for (const Case& c : cases) {
        if (!c.clipboard.empty()) clip::setText(c.clipboard);
        dialogs.fileChoices.push_back(dir.gamePath(c.typed));
        triggerMenuItem(c.item);
        EXPECT_TRUE(dir.exists(c.written)) << c.item << " " << c.written;
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(dir.exists(c.typed)) << c.item << " " << c.typed;
        }
    }
}

}  // namespace
