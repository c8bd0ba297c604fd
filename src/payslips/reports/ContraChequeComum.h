#pragma once
// What the payslip models share while they print: the row's values as the report
// keeps them, the competence and payroll-type texts, a line's reference text, the
// bases of a payslip as printed texts, and setting a named element's text.

#include "payslips/FigurasContraCheque.h"
#include "payslips/MensagensContraCheque.h"
#include "payslips/ReferenciaContraCheque.h"
#include "platform/report/Definition.h"

#include <optional>

namespace payslips::reports {

// One row of the payslip rows.
struct LinhaCC
{
    const report::DataSource& d;
    int row;
    const report::Value& v(const char* c) const;
    QString t(const char* c) const;                 // text (a number as its key text)
    std::optional<std::int64_t> i(const char* c) const;
    std::optional<sys::Currency> m(const char* c) const;
    QDate data(const char* c) const;
};

// Sets the text (and, when given, the visibility) of a named element of a band.
void definirTexto(report::Report& r, const QString& banda, const QString& nome, const QString& valor,
                  std::optional<bool> visivel = std::nullopt);

// "MAR/2026"; month 13 "13ºSALARIO/2026".
QString textoCompetencia(const QString& ano, const QString& mes);
// "N - Folha Normal"; for 'D' "D - Décimo Terceiro" (TIPODECIMO 'F') or "D - Adiantamento de Décimo Terceiro".
QString textoTipoFolha(FigurasContraCheque& f, const QString& tipo, const QString& tipoDecimo);

// The pay row as the reference texts take it.
LinhaReferencia linhaReferencia(const LinhaCC& l);
// The reference text of the row's line in the given variant.
QString referenciaDaLinha(FigurasContraCheque& f, const LinhaCC& l, VarianteReferencia variante);

// Whether the person of the row was born in the payslip's month (never in month 13).
bool aniversarioNoMes(const std::optional<DadosPessoa>& p, const QString& mes);

// "IR n SF m".
QString textoDependentes(FigurasContraCheque& f, const LinhaCC& l);

// The bases of the row's bond, computed only for competences after `limite`
// ("YYYYMM"); none before.
std::optional<BasesContraCheque> basesDaLinha(FigurasContraCheque& f, const LinhaCC& l, const QString& limite);

// The plain-paper models' elements, placed in pixels (96 per inch) in Arial.
report::Element rotuloPx(const QString& texto, double left, double top, double width, double pt = 7, bool negrito = false,
                         report::Align a = report::Align::Left);
// A named text the handlers fill.
report::Element valorPx(const QString& nome, double left, double top, double width, double pt = 8,
                        report::Align a = report::Align::Left);
// A column of the row.
report::Element campoPx(const QString& coluna, double left, double top, double width, double pt = 8,
                        const QString& mascara = {}, report::Align a = report::Align::Left);
report::Element caixaPx(double left, double top, double width, double height);

// The memo of a payslip message: its lines joined.
QString textoMemo(const QStringList& linhas);

// Fits a message box to its memo: the memo as high as its text (at least `minimoPx`),
// the box 4 px below it, the band 2 px below the box.
void ajustarCaixaMensagem(report::Band& banda, const QString& memo, const QString& caixa, double minimoPx);

// "CLASSE/REF" of the bond's salary level (CD_NIVSAL), both trimmed; empty without a level.
QString textoClasseNivel(FigurasContraCheque& f, const LinhaCC& l);

// The payslip totals: SOMA_PRO, SOMA_DSP and SOMA_LIQUIDO, over each payslip (group 0).
void agregadosContraCheque(report::Report& r);

// The base's payroll-message band (`banda`, memo RLMessage) at report start: shown with
// `mostrar`, holding the run's message (read for the first row).
void mensagemDaFolha(report::PrintContext& ctx, FigurasContraCheque& f, const QString& banda, bool mostrar);

// Whether the run's first row has a second position (FUNCAO).
bool primeiraLinhaComFuncao(const report::PrintContext& ctx);

// What one payslip's row brings to the choice of its message.
AlvoMensagem alvoMensagem(FigurasContraCheque& f, const LinhaCC& l);

} // namespace payslips::reports
