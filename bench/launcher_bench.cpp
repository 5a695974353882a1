// Times the start-units dialog's list of designs, sorted and filtered, over
// a unit directory of 5000 designs against one of 1250, both made in code,
// on Qt's offscreen platform. The list grows with the directory: the ratio
// of the two stays near four.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>

#include <cstdio>
#include <memory>

#include "bench/ratio_report.h"
#include "datafiles/datafiles_state.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/start_units_dialog.h"
#include "platform/random.h"
#include "rules/rules_state.h"

namespace {

// Designs with names in no order, of every kind, era and weight.
void makeDirectory(int32_t count) {
    UnitDirectory& directory = unitDirectory;
    directory.count = count;
    gameSrand(4711);
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(directory.names[i], kUnitDirectoryNameSize, "%c%c%c Entwurf %05d", 'A' + gameRand() % 26,
                      'a' + gameRand() % 26, 'a' + gameRand() % 26, gameRand() % 100000);
        directory.rows[i] =
            UnitIndexRow{gameRand() % 5, gameRand() % 3, 20 + 5 * (gameRand() % 17), 500 + gameRand() % 6000};
    }
}

void sortAndList(benchmark::State& state) {
    makeDirectory(int32_t(state.range(0)));
    gameFileState.playerSetup[0] = PlayerSetup{0, nullptr, 99, 100000, 1000000};
    TchooseStartup dialog;
    dialog.CheckBox1->setChecked(true);
    dialog.RadioGroup1->setItemIndex(2);
    for (auto _ : state) {
        dialog.sortUnits();
        dialog.updateUnits();
    }
    state.counters["designs"] = double(state.range(0));
}

void BM_SortUnits5000(benchmark::State& state) { sortAndList(state); }
void BM_SortUnits1250(benchmark::State& state) { sortAndList(state); }

}  // namespace

BENCHMARK(BM_SortUnits5000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortUnits1250)->Arg(1250)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int applicationArgc = 1;
    static QApplication application(applicationArgc, argv);
    return bench_ratio::runWithRatios(argc, argv, {{"SortUnits5000", "SortUnits1250", 6}});
}
