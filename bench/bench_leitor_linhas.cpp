// The line reader of the files banks and partners send, against a raw read of the same file in
// the same run.
//
//   bench_leitor_linhas [DIR]
//       DIR receives the two files (a temporary folder when none is given):
//       - 100.000 lines of 240 characters ended by CR LF, payment records of a bank return
//         (segment A, amount at positions 120 to 134): 24 MB;
//       - 10.000.000 empty lines (LF): 10 MB.
//
// For each file:
//   R   the raw read: the file read in blocks of 64 KiB and its line ends counted;
//   T1  the bare reader: textfile::Reader through every line (each decoded to its text);
//   T2  the bank return's reading pass: every line through the reader (as its bytes, the fields
//       kept decoded) and the segment-A reader, the amounts' running total kept and the records gathered (room made for them from the
//       file's size), as a payment return reads its file before it lists it.
// Each is run three times and the fastest pass counted; the ratios T/R are printed (target
// <= 3). The minor page faults of each pass are printed per 1.000 lines: a reader that asked the
// system for memory at each line (a buffer above the allocator's threshold for separate
// mappings) would show one or more per line. The same passes are then run again with that
// threshold brought down to 16 KiB, which must change neither the faults nor the ratios.

#include "BenchEntidade.h"

#include "bank/returns/LeituraRetornos.h"
#include "platform/textfile/Reader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace benchentidade;

namespace {

long faltasMenores()
{
    struct rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return uso.ru_minflt;
}

struct Passada
{
    double segundos = 0;
    qint64 linhas = 0;
    long faltas = 0;
};

// The fastest of three passes (and its page faults).
Passada melhorDeTres(const std::function<qint64()>& passo)
{
    Passada melhor;
    for (int i = 0; i < 3; ++i) {
        const long f0 = faltasMenores();
        const auto t0 = Clock::now();
        const qint64 n = passo();
        const double s = secondsSince(t0);
        const long f = faltasMenores() - f0;
        if (i == 0 || s < melhor.segundos)
            melhor = {s, n, f};
    }
    return melhor;
}

qint64 leituraCrua(const QString& caminho)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::vector<char> bloco(64 * 1024);
    qint64 linhas = 0;
    for (;;) {
        const ssize_t n = ::read(fd, bloco.data(), bloco.size());
        if (n <= 0)
            break;
        for (const char* p = bloco.data(); (p = static_cast<const char*>(std::memchr(p, '\n', size_t(bloco.data() + n - p))));
             ++p)
            ++linhas;
    }
    ::close(fd);
    return linhas;
}

qint64 leitorNu(const QString& caminho)
{
    textfile::Reader r(caminho, qint64(256) << 20);
    qint64 linhas = 0;
    qint64 caracteres = 0;
    for (textfile::Line l; r.next(l);) {
        ++linhas;
        caracteres += l.text.size();
    }
    return caracteres >= 0 ? linhas : -1;
}

qint64 retornoBancario(const QString& caminho)
{
    textfile::Reader r(caminho, qint64(256) << 20);
    textfile::LineErrors erros;
    textfile::AmountTotal total;
    std::vector<bank::returns::SegmentoA> registros;
    registros.reserve(size_t(r.size() / 242)); // as the payment return makes room for its records
    qint64 linhas = 0;
    for (textfile::LineBytes l; r.next(l);) {
        ++linhas;
        if (std::optional<bank::returns::SegmentoA> s = bank::returns::lerSegmentoA(l, erros)) {
            if (total.add(l.number, s->valor, erros))
                registros.push_back(std::move(*s));
        }
    }
    return erros.isEmpty() ? linhas : -1;
}

// A payment record of 240 characters: segment A, agency, account, name, date, amount, outcome.
QByteArray segmentoA(int i)
{
    QByteArray l(240, ' ');
    const auto por = [&](int posicao, const QByteArray& texto) { l.replace(posicao - 1, texto.size(), texto); };
    por(1, "00100013");
    por(9, QByteArray::number(i % 100000).rightJustified(5, '0'));
    por(14, "A");
    por(24, QByteArray::number(1000 + i % 9000).rightJustified(6, '0'));
    por(31, QByteArray::number(i).rightJustified(11, '0') + "X");
    por(44, QByteArray("FAVORECIDO ") + QByteArray::number(i));
    por(94, "05032026");
    por(120, QByteArray::number(1000 + i % 500000).rightJustified(15, '0'));
    por(231, i % 17 ? "00" : "BD");
    return l;
}

void medir(const char* nome, const QString& caminho)
{
    const Passada r = melhorDeTres([&] { return leituraCrua(caminho); });
    const Passada t1 = melhorDeTres([&] { return leitorNu(caminho); });
    const Passada t2 = melhorDeTres([&] { return retornoBancario(caminho); });
    if (r.linhas != t1.linhas || r.linhas != t2.linhas)
        std::printf("  LINES DIFFER: raw %lld, reader %lld, bank return %lld\n", static_cast<long long>(r.linhas),
                    static_cast<long long>(t1.linhas), static_cast<long long>(t2.linhas));
    const auto porMil = [&](const Passada& p) { return p.linhas > 0 ? 1000.0 * double(p.faltas) / double(p.linhas) : 0.0; };
    std::printf("%s, %lld lines\n", nome, static_cast<long long>(r.linhas));
    std::printf("  R  raw read          %8.4f s  %7.2f page faults per 1.000 lines\n", r.segundos, porMil(r));
    std::printf("  T1 bare reader       %8.4f s  %7.2f page faults per 1.000 lines  T1/R %.2f (target <= 3)\n",
                t1.segundos, porMil(t1), t1.segundos / r.segundos);
    std::printf("  T2 bank return pass  %8.4f s  %7.2f page faults per 1.000 lines  T2/R %.2f (target <= 3)\n",
                t2.segundos, porMil(t2), t2.segundos / r.segundos);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("bench_leitor_linhas [DIR]: the line reader (T1) and the bank return's reading pass (T2)\n"
                "against a raw block read of the same file (R), fastest of three passes each.\n");
    QTemporaryDir temporaria;
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporaria.path();
    const QString longas = pasta + QStringLiteral("/retorno_240.ret");
    const QString vazias = pasta + QStringLiteral("/vazias.txt");
    {
        QFile f(longas);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < 100000; ++i)
            f.write(segmentoA(i) + "\r\n");
    }
    {
        QFile f(vazias);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(10000000, '\n')) != 10000000)
            return 1;
    }
    medir("100.000 lines of 240 characters", longas);
    medir("10.000.000 empty lines", vazias);
    ::mallopt(M_MMAP_THRESHOLD, 16 * 1024);
    std::printf("with the allocator's threshold for separate mappings at 16 KiB:\n");
    medir("100.000 lines of 240 characters", longas);
    medir("10.000.000 empty lines", vazias);
    return 0;
}
