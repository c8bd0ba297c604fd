// Moves the staged audit records of a main database to its audit database and
// kills itself (SIGKILL) when a group reaches the named point of the move for
// the given time, so a test can look at what a crash at that moment leaves.
//   audit_move_child MAIN AUDIT POINT TIME GROUP
// POINT is one of the names data::auditMovePointName gives; GROUP is the number
// of staged rows per group. Exits 0 when the move ends before the point.
#include "data/AuditMove.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "uso: %s PRINCIPAL AUDITORIA PONTO VEZ GRUPO\n", argv[0]);
        return 2;
    }
    const char* pointName = argv[3];
    const int time = std::atoi(argv[4]);
    data::AuditMoveOptions options;
    options.operationsPerTransaction = std::atoi(argv[5]);
    int reached = 0;
    options.atPoint = [&](data::AuditMovePoint p) {
        if (std::strcmp(data::auditMovePointName(p), pointName) == 0 && ++reached == time)
            std::raise(SIGKILL);
    };
    try {
        db::ConnectParams main, audit;
        main.database = QString::fromLocal8Bit(argv[1]);
        audit.database = QString::fromLocal8Bit(argv[2]);
        db::Attachment m = db::Attachment::attach(main);
        db::Attachment a = db::Attachment::attach(audit);
        data::moveAuditRecords(m, a, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
