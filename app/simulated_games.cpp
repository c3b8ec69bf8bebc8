/*
 * Builds the table of simulated games from a data file on first use and keeps it for later calls,
 * turning text fields into a packed colour and two switches.
 */
#include "app/simulated_games.h"

#include "app/data_tables.h"

namespace {

// Characters other than digits are skipped, each part is capped at 255 and a missing part stays 0:
// "255, 128" gives 0xFF8000.
int parseColour(const std::string& rgb) {
    int parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int i = 0; i < 3 && pos <= rgb.size(); ++i) {
        std::size_t comma = rgb.find(',', pos);
        const std::string field = rgb.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        int v = 0;
        for (char c : field)
            if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
        parts[i] = v > 255 ? 255 : v;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return parts[0] << 16 | parts[1] << 8 | parts[2];
}

}  // namespace

const std::vector<SimulatedGameRow>& simulatedGameTable() {
    static const std::vector<SimulatedGameRow> table = [] {
        std::vector<SimulatedGameRow> rows;
        // Rows with fewer than six fields are dropped. Rotation is on only for "1", the floor
        // switch off only for "0".
        for (auto& f : readDataTable("simulated_games.txt"))
            if (f.size() >= 6) rows.push_back({f[0], f[1], f[2], parseColour(f[3]), f[4] == "1" ? 1 : 0, f[5] == "0" ? 0 : 1});
        return rows;
    }();
    return table;
}
