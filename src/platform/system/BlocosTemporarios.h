#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <functional>

namespace sys {

// Blocks of bytes kept in a temporary file, so that a long run holds only where each block lies:
// written one after another through a 64 KiB buffer, and read back in any order by their place.
// The file is made at the first block and removed with the object.
class BlocosTemporarios
{
public:
    struct Lugar
    {
        qint64 inicio = 0;
        qint32 tamanho = 0;
    };

    // Called when the file cannot be created ("criar"), written ("gravar") or read ("ler"), with
    // the system's reason; it must throw the caller's own error.
    using Falha = std::function<void(const QString& acao, const QString& motivo)>;

    // `modelo`: the file's name pattern in the temporary folder (empty: the default one).
    explicit BlocosTemporarios(Falha falha, const QString& modelo = {});

    Lugar gravar(const char* dados, qint64 tamanho);
    Lugar gravar(const QByteArray& bloco) { return gravar(bloco.constData(), bloco.size()); }

    // A block written before, whole; what is still buffered is written first.
    QByteArray ler(const Lugar& lugar);

private:
    void descarregar();
    [[noreturn]] void falhar(const QString& acao);

    Falha m_falha;
    QString m_modelo;
    QTemporaryFile m_arquivo;
    QByteArray m_pendente;   // written blocks not yet in the file
    qint64 m_fim = 0;        // the file's size
};

} // namespace sys
