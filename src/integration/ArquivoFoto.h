#pragma once
// The checks of one re-registration photo file, apart from the import and the database (the
// fuzz test runs them alone): its name must be a file of the photo folder, and stay there when
// followed (a symbolic link to a picture elsewhere is refused, never opened); it must be an
// ordinary file no larger than a photo ever needs, measured before a byte is read; and its
// bytes must be a picture Qt's image I/O reads in the format its extension names.

#include <QByteArray>
#include <QString>

#include <optional>

namespace integration {

enum class ChaveFoto { Cpf, Codigo };

// What a file name says of its person: the first 11 characters (by CPF), or
// the digits among the first 7 (by code).
QString chaveDoArquivo(const QString& nomeArquivo, ChaveFoto chave);

// 20 MiB: a re-registration photo (a face, a few megapixels of JPEG) is far below it; the largest
// camera JPEGs reach about a quarter of it. Anything bigger is not a photo and is never read whole.
inline constexpr qint64 kMaxBytesFoto = qint64(20) << 20;

// The operator's text for a photo above the limit: "a foto \"x.jpg\" tem 20.971.521 bytes; uma foto
// tem no máximo 20 MB (20.971.520 bytes)".
QString mensagemFotoGrande(const QString& nome, qint64 bytes);

// Why `nome` cannot name a file of the folder by itself (empty, ".", "..", a folder separator, a
// control character); nullopt when it can.
std::optional<QString> problemaNomeFoto(const QString& nome);

// The image format a photo's extension names for the loader ("jpeg", "bmp", "ico", "gif"); empty
// when none.
QByteArray formatoFoto(const QString& nome);

// Whether the bytes are a picture of the format the name's extension names.
bool imagemFotoValida(const QByteArray& bytes, const QString& nome);

struct LeituraFoto
{
    QByteArray bytes;   // the file's contents, when read
    QString problema;   // why it was not read (empty when read)
};

// Reads the photo `nome` of `pasta`: refused, without reading it, when the name is not one of the
// folder's (problemaNomeFoto), when it leads outside the folder (through a symbolic link), when
// it is not an ordinary file or cannot be opened, or when it is larger than `limite` bytes.
// The file is opened relative to the folder, without following a link at its last step, so that
// what was checked is what is read.
LeituraFoto lerFoto(const QString& pasta, const QString& nome, qint64 limite = kMaxBytesFoto);

} // namespace integration
