/*
 * Describes the register of employer rates by year and month, and checks a typed row before it is
 * saved. The description is plain data: the list query, its keys, and the fields in form order.
 * The check gathers every refusal instead of stopping at the first, and a last function turns them
 * into one message. The two halves share the column names, so a refusal can be traced to its
 * field, and a new rate has to be added to both.
 */
#include "registers/AliquotasPatronais.h"

#include "registers/TabelasImpostos.h"

namespace registers {

namespace {
namespace aliquotas_impl {

// Column names are plain ASCII, but captions carry accents and must be read as UTF-8; as Latin-1,
// "Mês" would come out garbled.
FieldDescription campoAliquota(const char* field, const char* caption, ControlKind kind)
{
    FieldDescription f{QString::fromLatin1(field), QString::fromUtf8(caption), kind};
    return f;
}

// Labels for the refusal messages. They repeat the form's captions without the asterisk, so a
// caption that changes below should change here too.
const char* const kRotuloAno = "Ano";
const char* const kRotuloMes = "Mês";
const char* const kRotuloFap = "FAP";
const char* const kRotuloRat = "RAT (%)";
const char* const kRotuloInss = "INSS Patronal (%)";
const char* const kRotuloOutras = "Outras Entidades (%)";
const char* const kRotuloPmss = "Patronal Prev. Municipal (%)";
const char* const kRotuloReserva = "Fundo de Reserva Prev. Municipal (%)";

} // namespace aliquotas_impl
} // namespace

RegisterDescription descricaoAliquotasPatronais()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmAliquotasPatronais");
    d.caption = QStringLiteral("Alíquotas Patronais por Competência");
    d.nomeform = QStringLiteral("FAPCOMPETENCIA");
    d.codigoform = kCodigoAliquotasPatronais;
    SourceDescription s;
    s.dataset = QStringLiteral("TblFapCompetencia");
    s.listSql = QStringLiteral("SELECT * FROM FAP_COMPETENCIA ORDER BY ANO, MES");
    // Year and month together identify a row, which is why verificarAliquotas refuses a repeated
    // pair.
    s.keys = {QStringLiteral("ANO"), QStringLiteral("MES")};
    s.columns = {{QStringLiteral("ANO"), QStringLiteral("Ano")},
                 {QStringLiteral("MES"), QStringLiteral("Mês")},
                 {QStringLiteral("FAP"), QStringLiteral("FAP")},
                 {QStringLiteral("RAT"), QStringLiteral("RAT")},
                 {QStringLiteral("INSS_EMPRESA"), QStringLiteral("INSS Patronal")},
                 {QStringLiteral("PERC_OUTRAS_INSS"), QStringLiteral("Outras Entidades")},
                 {QStringLiteral("PERC_PMSS"), QStringLiteral("Patronal Prev. Mun.")},
                 {QStringLiteral("PM_FUND_RESERVA"), QStringLiteral("Fundo de Reserva")}};
    // The form checks every field itself and names them all in one message.
    s.formCheck = false;
    d.sources = {s};
    FieldDescription ano = aliquotas_impl::campoAliquota("ANO", "Ano*", ControlKind::Number);
    ano.maxLength = 4;
    FieldDescription mes = aliquotas_impl::campoAliquota("MES", "Mês*", ControlKind::List);
    mes.items = mesesVigencia();
    // Indexes start at 0, so this replaces the eleventh item, and mesesVigencia() must return at
    // least eleven.
    mes.items[10] = QStringLiteral("11 - Novembro");
    mes.storeChars = 2;
    // The asterisk marks the same fields that verificarAliquotas requires: year, month, FAP, RAT
    // and INSS. The other three rates may stay empty.
    d.fields = {ano,
                mes,
                aliquotas_impl::campoAliquota("FAP", "FAP*", ControlKind::Money),
                aliquotas_impl::campoAliquota("RAT", "RAT (%)*", ControlKind::Money),
                aliquotas_impl::campoAliquota("INSS_EMPRESA", "INSS Patronal (%)*", ControlKind::Money),
                aliquotas_impl::campoAliquota("PERC_OUTRAS_INSS", "Outras Entidades (%)", ControlKind::Money),
                aliquotas_impl::campoAliquota("PERC_PMSS", "Patronal Prev. Municipal (%)", ControlKind::Money),
                aliquotas_impl::campoAliquota("PM_FUND_RESERVA", "Fundo de Reserva Prev. Municipal (%)", ControlKind::Money)};
    d.focusOnNew = QStringLiteral("ANO");
    // FAP is the first field outside the key.
    d.focusOnEdit = QStringLiteral("FAP");
    d.olderKeys = true;
    d.width = 760;
    d.height = 520;
    return d;
}

// Refusals come out in the order of the tests, so the tests follow the form. An empty result means
// that the row can be accepted.
std::vector<CampoRecusado> verificarAliquotas(const AliquotasDigitadas& a)
{
    std::vector<CampoRecusado> r;
    auto recusar = [&r](const char* c, const char* rotulo, const QString& motivo) {
        r.push_back({QString::fromLatin1(c), QString::fromUtf8(rotulo), motivo});
    };
    const QString ano = a.ano.trimmed();
    bool anoOk = false;
    const int nAno = ano.toInt(&anoOk);
    if (ano.isEmpty())
        recusar("ANO", aliquotas_impl::kRotuloAno, QStringLiteral("preencha o ano"));
    else if (ano.size() != 4 || !anoOk || nAno < 1900)
        recusar("ANO", aliquotas_impl::kRotuloAno, QStringLiteral("o ano tem quatro dígitos"));
    bool mesOk = false;
    // The month must arrive as a bare number: "11" or "3" passes, but the full item text "11 -
    // Novembro" does not convert and is refused, as is an empty month.
    const int nMes = a.mes.trimmed().toInt(&mesOk);
    if (!mesOk || nMes < 1 || nMes > 12)
        recusar("MES", aliquotas_impl::kRotuloMes, QStringLiteral("escolha o mês"));
    // At this point r can hold only refusals of the year or month, so an empty r means that both
    // are valid and the message can quote them. The test must stay ahead of the rates, or a wrong
    // rate would hide the repeated competence.
    if (a.competenciaRepetida && r.empty())
        recusar("ANO", aliquotas_impl::kRotuloAno,
                QStringLiteral("a competência %1/%2 já tem alíquotas cadastradas").arg(a.mes.trimmed(), ano));

    const sys::Currency zero;
    const sys::Currency cem = sys::Currency::fromUnits(100);
    // The raw value counts ten-thousandths: 5000 is the 0,5000 of the messages. Both limits are
    // themselves accepted, so 0,5000 and 2,0000 pass and 2,0001 does not.
    const sys::Currency fapMin = sys::Currency::fromRaw(5000);
    const sys::Currency fapMax = sys::Currency::fromUnits(2);
    if (!a.fap)
        recusar("FAP", aliquotas_impl::kRotuloFap, QStringLiteral("preencha o FAP (de 0,5000 a 2,0000)"));
    else if (*a.fap < fapMin || *a.fap > fapMax)
        recusar("FAP", aliquotas_impl::kRotuloFap, QStringLiteral("o FAP vai de 0,5000 a 2,0000"));
    // One row for each rate, in form order. valor is a reference into a, so the table must not
    // outlive this call.
    const struct
    {
        const char* campo;
        const char* rotulo;
        const std::optional<sys::Currency>& valor;
        bool obrigatorio;
    } taxas[] = {{"RAT", aliquotas_impl::kRotuloRat, a.rat, true},
                 {"INSS_EMPRESA", aliquotas_impl::kRotuloInss, a.inssEmpresa, true},
                 {"PERC_OUTRAS_INSS", aliquotas_impl::kRotuloOutras, a.outrasEntidades, false},
                 {"PERC_PMSS", aliquotas_impl::kRotuloPmss, a.percPmss, false},
                 {"PM_FUND_RESERVA", aliquotas_impl::kRotuloReserva, a.fundoReserva, false}};
    for (const auto& t : taxas) {
        // An empty rate is refused only where it is required, but a typed one must lie in the
        // range either way: "Outras Entidades" may be left empty, yet 100,01 there is refused.
        if (!t.valor) {
            if (t.obrigatorio)
                recusar(t.campo, t.rotulo, QStringLiteral("preencha a alíquota (de 0 a 100)"));
        } else if (*t.valor < zero || *t.valor > cem) {
            recusar(t.campo, t.rotulo, QStringLiteral("a alíquota vai de 0 a 100"));
        }
    }
    return r;
}

// Call it only with refusals in hand, since an empty list still gives the heading. An empty FAP
// gives the line: - "FAP": preencha o FAP (de 0,5000 a 2,0000). The final stop is added here, so a
// motivo is written without one.
QString mensagemCamposRecusados(const std::vector<CampoRecusado>& recusados)
{
    QStringList linhas{QStringLiteral("Corrija os campos:")};
    // Both texts are put in by a single arg call, so a percent sign in a label such as "RAT (%)"
    // is not taken for a marker.
    for (const CampoRecusado& c : recusados)
        linhas << QStringLiteral("- \"%1\": %2.").arg(c.rotulo, c.motivo);
    return linhas.join(QLatin1Char('\n'));
}

} // namespace registers
