/*
 * Answers a command with an information box and changes nothing else.
 */
#include "app/unfinished.h"

#include "platform/codepage.h"
#include "platform/ui.h"

void refuseUnfinished() { ui::messageBox(gbk("此功能尚未完成"), gbk("功能提示"), ui::Icon::Information); }
