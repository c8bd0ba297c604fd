#pragma once
// The school list of the federal education census: a ";"-separated text file whose lines
// hold the school's INEP code and its name (a first field "CODIGO" marks the header). The
// schools go into ESCOLAS_SIOPE and, when asked for or when there is no posting yet, each
// becomes a posting (LOTACAO) of the chosen organ linked to its school.
//
// The file is read and checked whole first: a bad line is named by its number and nothing is
// written. Then schools and postings go in through prepared statements in one transaction,
// committed (retaining) at the end or rolled back as a whole.

#include "courts/LinhaEscolaINEP.h"
#include "data/FuncaoGeralLookups.h"

#include <QString>

#include <functional>
#include <optional>

namespace courts::inep {

// 64 MB: the census's schools file has one line of a few hundred characters per school; every
// school of the country (some 220.000) makes well under that.
inline constexpr qint64 kMaxBytesArquivoINEP = qint64(64) << 20;

inline const QString kSemOrgao = QStringLiteral("Selecione um Órgão para continuar!");
inline const QString kArquivoInvalido = QStringLiteral("Erro ao importar o arquivo, verifique que o arquivo é válido!");
inline const QString kSucesso = QStringLiteral("Operação completada com sucesso!");

// What the form's gauge and label show.
using Progresso = std::function<void(const QString& texto, qint64 posicao, qint64 maximo)>;

struct ResultadoINEP
{
    bool importado = false;
    qint64 escolasIncluidas = 0;
    qint64 escolasAlteradas = 0;
    qint64 lotacoesIncluidas = 0;
    qint64 lotacoesAlteradas = 0;
    QString erro; // shown to the operator when not imported
};

// The whole import into the organ `orgao`; `forcarLotacoes`: "Forçar a importação de
// Lotações". Messages go to c.env.mensagens (the success message included).
ResultadoINEP importar(const FuncaoGeral::DbCtx& c, const QString& caminho, qint64 orgao, bool forcarLotacoes,
                       const Progresso& progresso = {});

} // namespace courts::inep
