#pragma once
// The e-Contas files of a budget year and quadrimester: one consolidated file for the
// municipality and one per managing unit, in the records of UfuncGerarEContas.h.
//
// Two layouts share one run: from 2015 the organs of a managing unit that lead to one court
// budget-unit code form one budget unit and only units with budget units get a file; before
// 2015 every organ is a budget unit of its own, every unit with organs gets a file named with
// its acronym, and the header marks the files as rectifying (see Variante).
//
// The small registers (units, organs, posts, events, payroll types) are read whole. The bonds,
// the period's pay rows and its per diems are three set-based reads in registration order,
// merged, so that each bond's pay groups, amounts (RegrasMontantes) and records are worked out
// as its rows pass and kept in a temporary file; only the place of each bond's records is held.
// A last read of the bonds by name gives the writing order (unit, budget unit, organ, name), in
// which the records are read back and streamed through one textfile::Output. The files are put in place only when
// every one is complete: a failure (a statement, a disk, a name that is not one path component)
// raises and leaves the previous files as they were. Nothing is written to the database.

#include "courts/UfuncGerarEContas.h"
#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace courts::econtas {

inline const QString kArquivoGerado = QStringLiteral("Arquivo gerado com sucesso");
inline const QString kErroGerarArquivo = QStringLiteral("Erro ao tentar gerar o arquivo");
inline const QString kSelecioneQuadrimestre = QStringLiteral("Selecione o quadrimestre.");

enum class Variante {
    Desde2015, // the current layout
    Ate2014,   // the layout of the years before 2015
};
// Before 2015 when the year, compared as text, is below "2015".
Variante varianteDe(const QString& ano);

struct ParametrosGeracao
{
    QString ano;         // "2016"
    QString competencia; // "401", "402" or "403"
    bool semPisPasep = false; // "Não enviar funcionários sem PIS/PASEP"
    QString raiz;        // the installation root, ending in "/"
    QDate hoje;          // the generation date
};

// What names the files and fills the headers.
struct Identificacao
{
    QString codigoMunicipio; // from 2015 the first 6 of COD_IBGE; before, PARAMS_SYSTEM.COD_MUN
    QString nomeMunicipio;   // MUNICIPIO.NOME_MUNICIPIO without blanks
    QString orgaoTcm;        // the municipality's court organ code
    QString razaoSocial;     // the entity's name
    QString cnpj;            // the entity's INSCRICAO
};
// Raises textfile::Error when the municipality's name (or, before 2015, the organ code) cannot
// be one path component.
Identificacao lerIdentificacao(const FuncaoGeral::DbCtx& c, Variante v);

// From 2015: root + "econtas/" + municipality + "/" + year + "/"; before: root + "econtas/" +
// year + "/PA" + organ code + "/".
QString pastaEContas(const QString& raiz, const Identificacao& id, const QString& ano, Variante v);

// The last two digits of the quadrimester code: "01", "02", "03".
QString numeroQuadrimestre(const QString& competencia);

// A record written to the consolidated file (and, from 2015, a unit file's 010): its type and
// readable line, in writing order, for the generation summary.
using ColetorResumo = std::function<void(const QString& tipoReg, const QString& linha)>;

struct ResultadoGeracao
{
    QStringList arquivos; // consolidated first, then the unit files in order
    qint64 vinculos = 0;  // 040 records of the consolidated file
};

// The whole generation after a clean critique. `renomear` lets tests make putting the files in
// place fail.
ResultadoGeracao gerarEContas(const FuncaoGeral::DbCtx& c, const ParametrosGeracao& p,
                              data::AndamentoExportacao& andamento, const ColetorResumo& resumo,
                              const textfile::Output::Rename& renomear = {});

} // namespace courts::econtas
