#pragma once
// The re-registration photo import: every picture of the installation's
// recadastramento/fotos folder stored into its person's FUNCIONARIO.FOTO, when
// the person's record passes the check of its dates and required values.
// The file's own bytes are stored; the picture must be one Qt's image I/O
// reads (BMP, ICO, JPEG, GIF). A file is checked before it is read (ArquivoFoto.h):
// a size no photo needs, or a name leading outside the folder, is refused
// unread. Every value taken from a file name is bound.

#include "integration/ArquivoFoto.h"
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace integration {

// <root>/recadastramento/fotos
QString pastaFotos(const QString& raiz);


struct CriticaFoto
{
    QString erro;       // number and name joined by " - "
    QString descErro;
    QString matricula;
    QString nome;
};

// The check of a person record, over its columns in the table's order:
// dates on or before 01/01/1910 and required values left empty, each named
// by its label. Empty when the record passes.
std::vector<CriticaFoto> validarPessoa(db::Transaction& tx, std::int64_t pessoa);

struct ResultadoFotos
{
    int gravadas = 0;
    std::vector<CriticaFoto> criticas;
    // "Erro: " followed by the CPF of the file name (empty by code); for a file refused unread
    // (too large, not a file of the folder), " - " and why (ArquivoFoto.h).
    QStringList erros;
};

// Imports every file of `arquivos` (names inside `pasta`), in order;
// `passo(i, imagem)` is told after each file is read (the picture's bytes).
// Each stored photo is committed (retaining) on its own.
ResultadoFotos importarFotos(db::Transaction& tx, const QString& pasta, const QStringList& arquivos, ChaveFoto chave,
                             const std::function<void(int, const QByteArray&)>& passo = {});

inline const QString kMsgFuncNaoEncontrado = QStringLiteral("Funcionário não encontrado: ");

} // namespace integration
