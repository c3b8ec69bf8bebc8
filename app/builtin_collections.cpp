/*
 * Builds the menus of the ready-made collections and turns a click into an opened level file. The
 * table is read once, and each of its rows becomes a menu item whose command adds the run
 * directory to the row's path and passes it to openCollection. The two collections bound by
 * caption go through a file check first. bindBuiltinCollections sets up the letter submenus before
 * it walks the table, so that rows can land in them.
 */
#include "app/builtin_collections.h"

#include <map>

#include "app/collection.h"
#include "app/data_tables.h"
#include "platform/menu_commands.h"
#include "platform/codepage.h"
#include "platform/files.h"

const std::vector<BuiltinCollectionRow>& builtinCollectionTable() {
    static const std::vector<BuiltinCollectionRow> table = [] {
        std::vector<BuiltinCollectionRow> rows;
        // A line with fewer than three fields is dropped, and fields past the third are ignored.
        for (auto& f : readDataTable("builtin_collections.txt"))
            if (f.size() >= 3) rows.push_back({splitMenuPlace(f[0]), f[1], f[2]});
        return rows;
    }();
    return table;
}

void cmdOpenBuiltinCollection(const std::string& path) { openCollection(files::runDir() + path); }

void cmdOpenOriginalCollection(const std::string& name) {
    const std::string path = files::runDir() + name;
    if (!files::fileExists(path)) {
        ui::messageBox(gbk("关卡数据文件不在目录中！\r\n请更新关卡数据，或与作者联系"), gbk("打开关卡错误"), ui::Icon::Error);
        return;
    }
    openCollection(path);
}

void cmdExplainWorldCollections() {
    ui::messageBox(gbk("1 关卡所有版权归原作者\r\n2 如您是关卡作者，觉的程序带的关卡侵犯您的版权，请来信告知\r\n"
                       "3 请选择关卡自动适应窗口模式\r\n"),
                   gbk("世界关卡使用说明"));
}

void cmdExplainGeneratedCollections() {
    ui::messageBox(gbk("此类关卡由计算机程序自动生成，目前生成的难度适合推箱子入门者。\r\n\r\n"), gbk("算法世界关卡集说明"));
}

void bindBuiltinCollections(ui::WindowId w) {
    bindMenuCommands(w, {
        {"Tovik原创百关集", [] { cmdOpenOriginalCollection("\\qv.txz"); }},
        {"Tovik原创随心集", [] { cmdOpenOriginalCollection("\\baijia.txz"); }},
        {"关于关卡赏析说明", cmdExplainWorldCollections},
        {"算法世界关卡集说明", cmdExplainGeneratedCollections},
    });

    // The letter submenus stand even where no author begins with the letter.
    const ui::MenuId world = ui::findMenu(w, gbk("世界推箱子关卡赏析"));
    // Keyed by the whole chain, so equal captions under different parents stay separate menus.
    std::map<std::string, ui::MenuId> menus;  // chain of captions -> menu
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string caption = gbk("名字英文首") + letter;
        menus[gbk("世界推箱子关卡赏析") + '\n' + caption] = ui::addSubmenu(w, world, caption);
    }
    for (const BuiltinCollectionRow& row : builtinCollectionTable()) {
        std::string chain;
        ui::MenuId parent = 0;
        for (const std::string& place : row.menuPlace) {
            // For places P, Q the keys are "P", looked up as an existing menu since outer is
            // empty, then "P\nQ", added under P; a later row with the same places reuses both.
            const std::string outer = chain;
            chain += chain.empty() ? place : '\n' + place;
            auto it = menus.find(chain);
            if (it == menus.end())
                it = menus.emplace(chain, outer.empty() ? ui::findMenu(w, place) : ui::addSubmenu(w, parent, place))
                         .first;
            parent = it->second;
        }
        const std::string path = row.path;
        ui::addMenuItem(w, parent, row.caption, [path] { cmdOpenBuiltinCollection(path); });
    }
}
