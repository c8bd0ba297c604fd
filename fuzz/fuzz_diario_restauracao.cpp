// libFuzzer entry for the restore journal a login finds beside the database
// it is about to open ("restauracao.pendente"): the input is the journal's
// bytes. Whatever they say, the login's finishing of it renames and removes
// only the restore's names of the database's own folder: a file beside that
// folder stays as it was, and nothing new appears outside it.
// AddressSanitizer reports any bad memory access.
#include "access/RestoreSwap.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

void gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The work folder holds "dados/" (the database's folder) and "fora.txt" beside
// it; the journal's paths are read relative to it, so the seeds can name both.
struct Pastas
{
    QTemporaryDir raiz;
    Pastas()
    {
        if (!raiz.isValid() || !QDir(raiz.path()).mkpath(QStringLiteral("dados")) || ::chdir(QFile::encodeName(raiz.path()).constData()) != 0)
            std::abort();
    }
    void preparar()
    {
        QDir dados(QStringLiteral("dados"));
        for (const QString& nome : dados.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dados.remove(nome);
        gravar(QStringLiteral("dados/folha.fdb"), "VIVO");
        gravar(QStringLiteral("dados/folha.fdb.restaurando"), "RESTAURADO");
        gravar(QStringLiteral("dados/auditoria.fdb"), "AUDITORIA");
        gravar(QStringLiteral("fora.txt"), "FORA");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Pastas pastas;
    pastas.preparar();
    gravar(QStringLiteral("dados/") + acesso::kRestoreJournalName,
           QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)acesso::RestoreSwap::finishPending(QStringLiteral("dados/folha.fdb"));
    const QStringList fora = QDir(pastas.raiz.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (ler(QStringLiteral("fora.txt")) != "FORA" || fora != QStringList({QStringLiteral("dados"), QStringLiteral("fora.txt")}))
        std::abort();
    return 0;
}
