// Runs the restore's file swap and kills itself (SIGKILL) just before the
// rename numbered KILL_AT, so a test can look at what a crash at that moment
// leaves behind.
//   restore_swap_child JOURNAL KILL_AT LIVE STAGED KEPT [LIVE STAGED KEPT ...]
#include "access/RestoreSwap.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 6 || (argc - 3) % 3 != 0) {
        std::fprintf(stderr, "uso: %s DIARIO PASSO ATUAL RESTAURADO ANTERIOR...\n", argv[0]);
        return 2;
    }
    const QString journal = QString::fromLocal8Bit(argv[1]);
    const int killAt = std::atoi(argv[2]);
    std::vector<acesso::SwapEntry> entries;
    for (int i = 3; i + 2 < argc; i += 3)
        entries.push_back({QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i + 1]),
                           QString::fromLocal8Bit(argv[i + 2])});
    const auto error = acesso::RestoreSwap::run(journal, entries, [killAt](int step) {
        if (step == killAt)
            std::raise(SIGKILL);
    });
    return error ? 1 : 0;
}
