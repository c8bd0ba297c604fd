#pragma once
// The PASEP FOPAG file FPSF900: the participants of a base year that the entity pays PASEP to
// through its own payroll. One header, one detail per participant and one trailer, 228 characters
// a line. The participants come either from the base filter's selection of bonds paid in the base
// year (one detail per bond) or, for the older form, from the persons with a PIS of one organ,
// posting, sector or department paid in that year (one detail per person).
//
// A participant whose PIS is not 11 digits, whose state is not 2 characters or whose CEP is not 8
// characters would shift the rest of its line: such a run writes nothing and gives the list of
// those participants instead.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/textfile/Record.h"
#include "platform/textfile/Writer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace bank::pasepfop {

struct Header
{
    QString cnpj, remessa, agencia, dvAgencia, numConvenio, codRepasse, agLanc, dvAgLanc, ccLanc, dvCcLanc, clcutn,
        codBanco, dvBanco;
    QDate dataGeracao, dataPagamento;
};

struct Detalhe
{
    QString pis, nome, matricula, endereco, numero, complemento, bairro, cidade, uf, cep;
};

constexpr int kTamanho = 228;
const textfile::Layout<Header>& layoutHeader();
const textfile::Layout<Detalhe>& layoutDetalhe();
const textfile::Layout<qint64>& layoutTrailer();

// The problem of a detail's values that would shift its line ("PIS/PASEP com 10 caracteres"); empty
// when there is none.
QString problemaDetalhe(const Detalhe& d);

} // namespace bank::pasepfop

namespace bank {

// What the operator types on either form.
struct EntradaPasepFop
{
    QString remessa;
    QString codRepasse;
    QDate dataPagamento;
    QString anoBase;
    QDate hoje; // the generation date of the header
};

struct ResultadoPasepFop
{
    qint64 detalhes = 0;      // lines written between header and trailer
    QStringList invalidos;    // "Matrícula 12 - NOME: problem", when the run wrote nothing for them
    bool parado = false;      // stopped by the operator: nothing written
};

// The older form's choice of structure unit.
enum class FiltroPasepFop { Orgao, Lotacao, Setor, Depto, Nenhum };

// The bonds of the base filter (over the bonds, no competence) paid in the base year; one detail
// per bond. Nothing selected: no file, detalhes 0.
ResultadoPasepFop processaPasepFoP(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e,
                                   const EntradaPasepFop& entrada, const QString& arquivo,
                                   const std::function<bool(qint64, qint64)>& progresso = {},
                                   textfile::Output::Rename renomear = {});

// The persons with a PIS having a bond in the chosen unit (any bond with `Nenhum`) and pay rows in
// the base year, by name; one detail per person.
ResultadoPasepFop processaPasepFoPPessoas(const FuncaoGeral::DbCtx& c, FiltroPasepFop filtro, qint64 codigo,
                                          const EntradaPasepFop& entrada, const QString& arquivo,
                                          const std::function<bool(qint64, qint64)>& progresso = {},
                                          textfile::Output::Rename renomear = {});

} // namespace bank
