/*
 * Gives the payslip models their common building blocks. LinhaCC reads a cell of the current row
 * as text, integer, money or date; the text functions combine such cells with lookups from
 * FigurasContraCheque; and the results go into report elements by band and element name through
 * definirTexto. Other functions create elements from pixel measures, resize the message box and
 * gather what the choice of a message needs. No state is kept here: everything comes in through
 * the row, the figures object and the report.
 */
#include "payslips/reports/ContraChequeComum.h"

#include "platform/report/DataSource.h"
#include "platform/report/Layout.h"

namespace payslips::reports {

namespace {
// Indexed by month minus one, so callers must check for 1 to 12 first.
const char* const kMesesAbrev[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
}

const report::Value& LinhaCC::v(const char* c) const { return d.value(row, QString::fromLatin1(c)); }

QString LinhaCC::t(const char* c) const
{
    const auto& x = v(c);
    if (const auto* s = std::get_if<QString>(&x))
        return *s;
    return report::keyText(x);
}

// Accepts an integer or a text that reads as one (" 12 " gives 12). Anything else gives no value,
// which callers can tell apart from a stored 0.
std::optional<std::int64_t> LinhaCC::i(const char* c) const
{
    const auto& x = v(c);
    if (const auto* n = std::get_if<std::int64_t>(&x))
        return *n;
    if (const auto* s = std::get_if<QString>(&x)) {
        bool ok = false;
        const qlonglong n = s->trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// Accepts money or an integer. Unlike i, it does not convert text, so a number stored as text
// gives no value.
std::optional<sys::Currency> LinhaCC::m(const char* c) const
{
    const auto& x = v(c);
    if (const auto* n = std::get_if<sys::Currency>(&x))
        return *n;
    if (const auto* n = std::get_if<std::int64_t>(&x))
        return sys::Currency::fromUnits(*n);
    return std::nullopt;
}

// The time of day is dropped from a date-time; any other content gives an invalid date, so check
// isValid before use.
QDate LinhaCC::data(const char* c) const
{
    const auto& x = v(c);
    if (const auto* dt = std::get_if<QDate>(&x))
        return *dt;
    if (const auto* dt = std::get_if<QDateTime>(&x))
        return dt->date();
    return {};
}

// A name or band the report lacks is passed over silently, so a misspelt name shows up only as a
// text that stays unfilled. Without `visivel` the element's visibility is left as it was.
void definirTexto(report::Report& r, const QString& banda, const QString& nome, const QString& valor,
                  std::optional<bool> visivel)
{
    if (report::Element* e = r.element(banda, nome)) {
        e->text = valor;
        if (visivel)
            e->visible = *visivel;
    }
}

// "03" and "3" both give "MAR". A month outside 1 to 13 leaves the name empty, as in "/2026".
QString textoCompetencia(const QString& ano, const QString& mes)
{
    const int m = mes.toInt();
    const QString nome = m == 13 ? QStringLiteral("13ºSALÁRIO")
                                 : (m >= 1 && m <= 12 ? QString::fromLatin1(kMesesAbrev[m - 1]) : QString());
    return nome + u'/' + ano;
}

QString textoTipoFolha(FigurasContraCheque& f, const QString& tipo, const QString& tipoDecimo)
{
    if (tipo == u"D")
        return tipoDecimo == u"F" ? QStringLiteral("D - Décimo Terceiro")
                                  : QStringLiteral("D - Adiantamento de Décimo Terceiro");
    return tipo + QStringLiteral(" - ") + f.nomeTipoFolha(tipo);
}

// A null REF stays unset instead of becoming text. QUANTIDADE and BASE_CALCULO likewise keep "no
// value" apart from zero.
LinhaReferencia linhaReferencia(const LinhaCC& l)
{
    LinhaReferencia lr;
    lr.cprov = l.t("CPROV");
    if (!report::isNull(l.v("REF")))
        lr.ref = l.t("REF");
    lr.quantidade = l.m("QUANTIDADE");
    lr.base = l.m("BASE_CALCULO");
    lr.tipoFalta = l.t("TIPOFALTA");
    lr.operacao = l.t("OPERACAO");
    lr.tipoDecimo = l.t("TIPODECIMO");
    return lr;
}

// Collects what textoReferencia may need, making the costlier lookups only when the line calls for
// them: vacations for "UT" and dependants for "IR", both only when REF is null or blank.
QString referenciaDaLinha(FigurasContraCheque& f, const LinhaCC& l, VarianteReferencia variante)
{
    LinhaReferencia lr = linhaReferencia(l);
    ContextoReferencia c;
    c.adicionalNoturno = f.adicionalNoturno();
    c.falta = f.falta();
    c.d13Salario = f.d13Salario();
    const bool semRef = !lr.ref || lr.ref->trimmed().isEmpty();
    const QString ano = l.t("ANO"), mes = l.t("MES"), matricula = l.t("MATRICULA");
    if (semRef && lr.cprov == u"UT")
        c.ferias = f.ferias(ano, mes, matricula);
    if (semRef && lr.cprov == u"IR")
        c.dependentesIr = f.dependentes(l.i("CD_FUNCIONA").value_or(0), ano, mes, true);
    // Asked last, because the decision takes the context filled in above.
    if (precisaMesesDecimo(lr, c, variante))
        c.mesesDecimo = f.mesesDecimo(ano, mes, matricula);
    return textoReferencia(lr, c, variante);
}

// The validity test matters: an invalid date has month 0, which would equal a month text that is
// no number.
bool aniversarioNoMes(const std::optional<DadosPessoa>& p, const QString& mes)
{
    return p && p->nascimento.isValid() && p->nascimento.month() == mes.toInt();
}

QString textoDependentes(FigurasContraCheque& f, const LinhaCC& l)
{
    const std::int64_t pessoa = l.i("CD_FUNCIONA").value_or(0);
    const QString ano = l.t("ANO"), mes = l.t("MES");
    // The last argument picks the count: true for IR, false for SF.
    return QStringLiteral("IR %1 SF %2").arg(f.dependentes(pessoa, ano, mes, true)).arg(f.dependentes(pessoa, ano, mes, false));
}

std::optional<BasesContraCheque> basesDaLinha(FigurasContraCheque& f, const LinhaCC& l, const QString& limite)
{
    const QString ano = l.t("ANO"), mes = l.t("MES");
    // Compared as text, which follows the calendar only while the year has four digits and the
    // month two: "202603" is after "202602". A competence equal to the limit gives no bases.
    if (!(ano + mes > limite))
        return std::nullopt;
    // An absent BASE_PM goes in as zero, an absent bond type as 0.
    return f.bases(ano, mes, l.t("TIPOFOLHA"), l.t("MATRICULA"), l.i("VINCULO").value_or(0), l.t("FIXAR_BASE_PM"),
                   l.m("BASE_PM").value_or(sys::Currency()));
}

// The height follows from the font size: 7 pt gives 7 * 1.6 + 2 = 13.2 px.
report::Element rotuloPx(const QString& texto, double left, double top, double width, double pt, bool negrito,
                         report::Align a)
{
    return report::Element::label(texto, report::pxRect(left, top, width, pt * 1.6 + 2), a)
        .withFont(report::Font::arial(pt, negrito));
}

// Starts out empty; its name is what definirTexto looks for.
report::Element valorPx(const QString& nome, double left, double top, double width, double pt, report::Align a)
{
    return rotuloPx(QString(), left, top, width, pt, false, a).named(nome);
}

// The element is named after its column, so handlers can find it by the column's name.
report::Element campoPx(const QString& coluna, double left, double top, double width, double pt, const QString& mascara,
                        report::Align a)
{
    return report::Element::column(coluna, report::pxRect(left, top, width, pt * 1.6 + 2), mascara, a)
        .named(coluna)
        .withFont(report::Font::arial(pt));
}

report::Element caixaPx(double left, double top, double width, double height)
{
    return report::Element::box(report::pxRect(left, top, width, height), 0.2);
}

QString textoMemo(const QStringList& linhas) { return linhas.join(u'\n'); }

// Heights build on each other, so the order counts: memo, box, band. With a minimum of 40 px and
// no text, the memo is 40 px high, the box ends 44 px below the memo's top and the band 46 px
// below it. The sizes are set afresh on each call, so a short message after a long one shrinks the
// box again.
void ajustarCaixaMensagem(report::Band& banda, const QString& memo, const QString& caixa, double minimoPx)
{
    report::Element* m = banda.element(memo);
    report::Element* c = banda.element(caixa);
    if (!m || !c)
        return;
    // Pixel measures are converted to millimetres, the unit of the rectangles.
    const double texto = m->text.isEmpty() ? 0 : report::textHeightMm(m->text, m->font, m->rect.width(), true);
    m->rect.setHeight(std::max(report::pxToMm(minimoPx), texto));
    c->rect.setBottom(m->rect.bottom() + report::pxToMm(4));
    banda.height = c->rect.bottom() + report::pxToMm(2);
}

QString textoClasseNivel(FigurasContraCheque& f, const LinhaCC& l)
{
    const auto nivel = l.i("CD_NIVSAL");
    return nivel ? f.classeNivel(*nivel).trimmed() + u'/' + f.refNivel(*nivel).trimmed() : QString();
}

void agregadosContraCheque(report::Report& r)
{
    // Each pair is the total's name and the column it sums.
    for (const auto& [nome, campo] : {std::pair{"SOMA_PRO", "TOTAL_PRO"}, std::pair{"SOMA_DSP", "TOTAL_DSP"},
                                      std::pair{"SOMA_LIQUIDO", "VALOR_LIQUIDO"}})
        r.aggregates << report::Aggregate{QString::fromLatin1(nome), report::AggregateKind::Sum,
                                          QString::fromLatin1(campo), {}, {}, 0};
}

// The first row stands for the whole run: its payroll and bond type choose the text. With
// `mostrar` false or no rows the memo is emptied, so no earlier text remains.
void mensagemDaFolha(report::PrintContext& ctx, FigurasContraCheque& f, const QString& banda, bool mostrar)
{
    QString mensagem;
    if (mostrar && ctx.data && ctx.data->hasRow(0)) {
        const LinhaCC l{*ctx.data, 0};
        mensagem = f.mensagem(l.t("ANO"), l.t("MES"), l.t("TIPOFOLHA"), l.i("VINCULO").value_or(0));
    }
    if (report::Band* b = ctx.report.band(banda))
        b->visible = mostrar;
    definirTexto(ctx.report, banda, QStringLiteral("RLMessage"), mensagem);
}

// Any integer counts, 0 included; only a FUNCAO that yields no integer means there is none.
bool primeiraLinhaComFuncao(const report::PrintContext& ctx)
{
    return ctx.data && ctx.data->hasRow(0) && LinhaCC{*ctx.data, 0}.i("FUNCAO").has_value();
}

AlvoMensagem alvoMensagem(FigurasContraCheque& f, const LinhaCC& l)
{
    AlvoMensagem a;
    a.matricula = l.t("MATRICULA1").trimmed();
    a.pessoa = l.i("CD_FUNCIONA").value_or(0);
    a.tipoVinculo = l.i("VINCULO").value_or(0);
    if (const auto setor = l.i("SETOR"))
        a.numeroSetor = f.numeroSetor(*setor);
    const QString orgao = l.t("ORGAO").trimmed();
    // "2" becomes "02"; an empty organ stays empty instead of turning into "00".
    a.orgao = orgao.isEmpty() ? orgao : orgao.rightJustified(2, u'0');
    // Needs a.pessoa, set above.
    a.aniversario = aniversarioNoMes(f.pessoa(a.pessoa), l.t("MES"));
    return a;
}

} // namespace payslips::reports
