/*
 * Stores row markup in the shared converter state, counted from 1; piece 4 opens a cell without
 * the left border piece 2 keeps.
 */
#include "convert/excel_rows.h"

#include "app/globals.h"
#include "convert/convert_state.h"

void initExcelRowTemplates() {
    auto& t = G().convert.excelRowTemplates;
    t(1) = "<tr height=19 style='mso-height-source:userset;height:14.25pt'>";
    t(2) = "<td height=19 class=xl24 width=72 style='height:14.25pt;width:54pt'>";
    t(3) = "</td>";
    t(4) = "<td class=xl24 width=72 style='border-left:none;width:54pt'>";
    t(5) = "</tr>";
}
