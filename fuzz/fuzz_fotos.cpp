// libFuzzer entry for the re-registration photo checks: the input is a file name, a line end and
// a picture's bytes. The name check and the picture check must not fail on any bytes, and the
// file read under any name from a folder holding one picture and a link to a picture outside
// gives that one picture or a refusal, never the outside file. AddressSanitizer reports any bad
// memory access.
#include "integration/ArquivoFoto.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Pastas
{
    QTemporaryDir raiz;
    QString dentro, foraArquivo;
    Pastas()
    {
        QDir(raiz.path()).mkpath(QStringLiteral("fotos"));
        dentro = raiz.filePath(QStringLiteral("fotos"));
        foraArquivo = raiz.filePath(QStringLiteral("alheia.bmp"));
        gravar(dentro + QStringLiteral("/12345678901.bmp"), "DENTRO");
        gravar(foraArquivo, "FORA");
        QFile::link(foraArquivo, dentro + QStringLiteral("/98765432100.bmp"));
    }
    static void gravar(const QString& caminho, const QByteArray& bytes)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
};

void falha(const char* regra)
{
    std::fprintf(stderr, "%s\n", regra);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char nomePrograma[] = "fuzz_fotos";
    static char* argv[] = {nomePrograma, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static Pastas pastas;

    const QByteArray entrada(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype fim = entrada.indexOf('\n');
    const QString nome = QString::fromUtf8(fim < 0 ? entrada : entrada.left(fim));
    const QByteArray imagem = fim < 0 ? QByteArray() : entrada.mid(fim + 1);

    using namespace integration;
    const std::optional<QString> problema = problemaNomeFoto(nome);
    if (!problema && (nome.contains(u'/') || nome == u".." || nome.isEmpty()))
        falha("nome que sai da pasta aceito");
    if (chaveDoArquivo(nome, ChaveFoto::Cpf).size() > 11)
        falha("chave por CPF maior que 11");
    for (const QChar c : chaveDoArquivo(nome, ChaveFoto::Codigo))
        if (c < u'0' || c > u'9')
            falha("chave por código com outro caractere que dígito");
    (void)imagemFotoValida(imagem, nome);

    const LeituraFoto lida = lerFoto(pastas.dentro, nome, 64);
    if (!lida.bytes.isEmpty() && !lida.problema.isEmpty())
        falha("foto lida e recusada");
    if (!lida.bytes.isEmpty() && lida.bytes != "DENTRO")
        falha("lido um arquivo de fora da pasta");
    return 0;
}
