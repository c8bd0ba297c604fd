#pragma once
// The rescission register's rules, without widgets: the kinds of rescission
// and of notice as the combos show them, the competence a record stores and
// the one its calculation receives, the bond's dismissal data a save copies,
// the competence of the bonds offered by F2, and the deletion of a
// rescission with its pay rows and the bond's recomputation as one unit.

#include "calculation/CalculoFolha.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "registers/RegisterDescription.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace leave {

inline const QString kMsgSemDataDesligamento = QStringLiteral(
    "Não foi informada a data de desligamento no cadastro desse servidor.\rInforme-a e tente novamente.");
// What the rescission form says beside the dismissal date, which it only shows.
inline const QString kOrigemDataDesligamento = QStringLiteral(
    "Vem do cadastro do vínculo: informe-a em Cadastros › Funcionários, no vínculo, campos \"Desligamento\" e "
    "\"Cód. Desligamento\".");
inline const QString kPerguntaExcluirRescisao = QStringLiteral("Tem certeza que deseja excluir esse registro ?");
inline const QString kPerguntaExcluirEventosRescisao =
    QStringLiteral("Deseja excluir os eventos rescisórios da folha ?");

// "1 - Pedido de Demissão." ... "4 - Aposentadoria" (TIPO '1' to '4').
const QStringList& itensTipoRescisao();
// "1 - Trabalhado", "2 - Indenizado", "3 - Branco" (TAVISOPREVIO '1' to '3').
const QStringList& itensAvisoPrevio();
// "01 - Janeiro" ... "12 - Dezembro".
const QStringList& itensMesRescisao();

// What the register says under the kind and notice chosen (TIPO and
// TAVISOPREVIO codes): for a resignation with the notice indemnified, that no
// notice is paid or projected and how the notice not worked may be
// discounted; for a dismissal with just cause, the rows it pays. Empty for
// any other pair.
QString textoRegraRescisao(const QString& tipo, const QString& tAvisoPrevio);

// Whether a kind of rescission (TIPO '1' to '4') and the bond's dismissal cause (COD_DESLIG) say
// the same thing. The kind decides what the rescission pays; the cause is what the TRCT (fields 22
// and 27), SEFIP and RAIS declare, and by it the worker draws the FGTS and the unemployment
// insurance: a rescission that pays one cause and declares another is refused until the clerk
// corrects one of them. A resignation is cause 21; a dismissal without cause 11, the end of a
// fixed-term contract 12 (its notice not indemnified) or an indirect rescission 20; a dismissal with
// just cause 10; a retirement the causes 70 to 80. The other causes (transfers, a change of regime,
// a reform, a death) belong to no kind and never disagree; nor does an empty cause. The text says
// both, what each means and where each is changed; empty when they agree.
QString divergenciaTipoCausa(const QString& tipo, const QString& codDeslig);

// The item a stored code selects (code minus 1), or -1 (no selection) when
// the code is empty or names no item of a list of `itens` items.
int indiceDoCodigo(const QString& codigo, int itens);

// The register's bound fields (the kind and notice combos and the payment
// competence are the form's own and written on save); it starts without a
// current rescission and asks no right of its own.
registers::RegisterDescription descricaoRescisao();
// The rescissions of a registration (parameter :MATRICULA).
QString sqlHistoricoRescisoes();

// A competence as ANO_REF and MES_REF hold it.
struct CompetenciaRescisao
{
    QString ano;   // four characters
    QString mes;   // two characters
    bool operator==(const CompetenciaRescisao&) const = default;
};

// What a save stores in ANO_REF and MES_REF: the typed year and the first two
// characters of the chosen month item when both are given, else the year and
// month of the dismissal.
CompetenciaRescisao competenciaGravada(const QString& anoDigitado, const QString& itemMes, const QDate& dataDeslig);

// The receipt competence the calculation is given: the record's ANO_REF and
// MES_REF (left-filled with '0' to 4 and 2 characters) when both are filled,
// else the year and month of the dismissal.
CompetenciaRescisao competenciaRecebimento(const QString& anoRef, const QString& mesRef, const QDate& dataDeslig);

// The bond's dismissal and admission dates, copied into a saved record; none
// when the bond does not exist or has no dismissal date.
struct DesligamentoVinculo
{
    QDate dataDeslig;
    QDate datAdmiss;
    QString codDeslig;   // COD_DESLIG, trimmed; empty when not given
};
std::optional<DesligamentoVinculo> lerDesligamento(db::Transaction& tx, const QString& matricula);

// What a rescission's calculation reads of its record and of its bond. The
// rows it writes belong to the rescission as these stood: RESCISAO.DADOS_CALCULO
// keeps them as the last calculation read them (carimboCalculoRescisao), so
// that the term and the TRCT are not printed from rows a later change of the
// record or of the bond's dismissal data left behind.
struct EntradasCalculoRescisao
{
    QString tipo;                              // TIPO
    QString tAvisoPrevio;                      // TAVISOPREVIO
    bool feriasVencidas = false;               // FERIAS_VENCIDAS 'S'
    CompetenciaRescisao recebimento;           // the receipt competence (competenciaRecebimento)
    QDate dataDeslig;                          // the record's DATA_DESLIG
    QDate dtaAdmiss;                           // the record's DTA_ADMISS
    std::optional<DesligamentoVinculo> vinculo;   // the bond's, none without its dismissal date
};
// The text DADOS_CALCULO keeps ("TIPO=2;AVISO=1;...").
QString carimboCalculoRescisao(const EntradasCalculoRescisao& e);
// The record `codigo` and its bond as they stand now (the stored receipt
// competence as the calculation receives it); none when there is no such record.
std::optional<EntradasCalculoRescisao> lerEntradasCalculoRescisao(db::Transaction& tx, std::int64_t codigo);
// What changed between a calculation's stamp and the inputs now, one phrase
// each ("o tipo de rescisão passou de "2 - ..." para "1 - ...""), in the order
// of the stamp; empty when nothing did.
QStringList mudancasDesdeCalculo(const QString& carimbo, const EntradasCalculoRescisao& agora);
// DADOS_CALCULO of a record saved and not computed since.
inline const QString kRescisaoNaoCalculada = QStringLiteral("NAO CALCULADA");
// What a save of the register leaves in DADOS_CALCULO (null kept null), read
// afresh, since the form's copy may predate a calculation made meanwhile: a
// new record kRescisaoNaoCalculada; a record computed before the program kept
// the stamp (null) whose saved inputs differ from those stored the same; any
// other record its stamp as it is, which the check compares with the inputs then.
std::optional<QString> carimboAoGravar(db::Transaction& tx, std::optional<std::int64_t> codigo,
                                       const EntradasCalculoRescisao& gravada);

inline const QString kDocumentoTRCT = QStringLiteral("o TRCT");
inline const QString kDocumentoTermo = QStringLiteral("o termo de rescisão");
// Why the `documento` (kDocumentoTRCT, kDocumentoTermo) of rescission `codigo`
// is not printed: the record was saved and not computed since, or it or its
// bond's dismissal data changed after its last calculation (naming what
// changed), with where to compute it again; empty when it may be printed (also
// for a rescission computed before the program kept the stamp, or no record).
QString recusaImpressaoRescisao(db::Transaction& tx, std::int64_t codigo, const QString& documento);

// The latest competence present in the pay rows written "YYYY-MM" (the
// bonds offered by F2 are those dismissed in it); empty without pay rows.
QString competenciaDesligados(db::Transaction& tx);

// What deleting a rescission and computing one need beside the database.
struct AmbienteRescisao
{
    FuncaoGeral::DbCtx db;                     // main transaction (the engines are given no data modules)
    calculation::Motores motores;
    QString usuario;                           // NOME_U
    data::MessageSink* mensagens = nullptr;    // the database's message on a failure, the engines' messages
    std::function<QDate()> hoje = [] { return QDate::currentDate(); };
};

// Recomputes one bond's payroll of type 'N' with the engine the
// configuration chooses (nothing committed).
void recalcularVinculoRescisao(AmbienteRescisao& amb, const QString& ano, const QString& mes,
                               std::int64_t cdFunciona, const QString& matricula, std::int64_t cargo,
                               calculation::TTipoDecimo tipoDecimo);

// Deletes the rescission `codigo` as one unit, committed retaining. With
// `eventos`, and when the record holds its competence, first the bond's pay
// rows of the rescission in that competence (payroll 'N'): the categories AV,
// FP, TP, DI, DP, FI, SD, ID and RD, and the DT and PS rows the rescission run
// wrote (TIPODECIMO 'R'); then, when rows of the bond are left there, the bond
// recomputed (no thirteenth kind). On a failure everything goes back to the
// last commit, the database's message is shown and false returned.
bool excluirRescisao(AmbienteRescisao& amb, std::int64_t codigo, bool eventos);

// Shows a failure of a rescission operation after rolling back retaining:
// the database's message for a database error, else its text.
void falhaRescisao(AmbienteRescisao& amb, const std::exception& e);

} // namespace leave
