#include "data/FiltroFolha.h"

#include <QRegularExpression>

namespace data {

namespace {
namespace filtrofolha_impl {

bool digitos(const QString& texto, int maximo)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    const QString t = texto.trimmed();
    return !t.isEmpty() && t.size() <= maximo && re.match(t).hasMatch();
}

void condicao(CondicaoFiltro& c, const QString& sql, std::initializer_list<std::pair<const char*, db::Value>> params)
{
    c.sql += sql;
    for (const auto& [nome, valor] : params)
        c.params.emplace_back(QString::fromLatin1(nome), valor);
}

} // namespace filtrofolha_impl
} // namespace

QString validarFiltroFolha(const FiltroBaseEscolhas& e, const OpcoesFiltroFolha& o)
{
    using namespace filtrofolha_impl;
    const QString base = validarEscolhas(e);
    if (!base.isEmpty())
        return base;
    if (!o.banco.trimmed().isEmpty() && !digitos(o.banco, 3))
        return mensagemCodigoInvalido(QStringLiteral("banco"), o.banco);
    if (!o.evento.trimmed().isEmpty() && !digitos(o.evento, 9))
        return mensagemCodigoInvalido(QStringLiteral("evento"), o.evento);
    if (!o.tipoBeneficio.trimmed().isEmpty() && !digitos(o.tipoBeneficio, 2))
        return mensagemCodigoInvalido(QStringLiteral("tipo de benefício"), o.tipoBeneficio);
    return {};
}

CondicaoFiltro filtroFolha(const FiltroBaseEscolhas& e, const OpcoesFiltroFolha& o, FiltroSobre sobre)
{
    using namespace filtrofolha_impl;
    const QString erro = validarFiltroFolha(e, o);
    if (!erro.isEmpty())
        throw FiltroBaseErro(erro);
    const bool folha = sobre == FiltroSobre::Folha;
    CondicaoFiltro c;

    // What both kinds carry: the bond's own admission, level, account, bank and benefit.
    if (o.admissaoInicio.isValid() && o.admissaoFim.isValid())
        condicao(c, QStringLiteral(" AND (VF.DAT_ADMISS BETWEEN :FF_ADM_INI AND :FF_ADM_FIM)"),
                 {{"FF_ADM_INI", o.admissaoInicio}, {"FF_ADM_FIM", o.admissaoFim}});
    if (o.nivel != NivelEnsino::Todos)
        condicao(c, QStringLiteral(" AND VF.NIVEL = :FF_NIVEL"),
                 {{"FF_NIVEL", o.nivel == NivelEnsino::Superior ? "S" : "N"}});
    if (o.conta != ComConta::Ambos)
        condicao(c, QStringLiteral(" AND VF.CONTRA_CHEQUE = :FF_CONTA"),
                 {{"FF_CONTA", o.conta == ComConta::Sim ? "N" : "S"}});
    const QString banco = o.banco.trimmed();
    if (!banco.isEmpty() && (o.bancoDigitado == BancoDigitado::Sempre || !e.avancado))
        condicao(c, QStringLiteral(" AND VF.BANCO = :FF_BANCO"), {{"FF_BANCO", banco.rightJustified(3, u'0')}});
    if (!o.tipoBeneficio.trimmed().isEmpty())
        condicao(c,
                 (folha ? QStringLiteral(" AND F.MATRICULA") : QStringLiteral(" AND VF.MATRICULA"))
                     + QStringLiteral(" IN (SELECT BR.MATRICULA FROM BENEFICIO_RPPS BR "
                                      "WHERE TRIM(BR.TPBENEFICIO) = :FF_BENEFICIO)"),
                 {{"FF_BENEFICIO", o.tipoBeneficio.trimmed()}});

    if (folha) {
        // Competence (with or without the payroll type), bond types, basic codes or advanced lists.
        c.append(filtroBase(e, FiltroSobre::Folha, o.comTipoFolha));
        if (!o.comTipoFolha)
            condicao(c, QStringLiteral(" AND F.MES_REF = :FF_MES AND F.ANO_REF = :FF_ANO"),
                     {{"FF_MES", e.mes}, {"FF_ANO", e.ano}});
        if (o.soLiquido)
            c.sql += QStringLiteral(" AND P.ACUM_LIQUIDO = 'S'");
        if (!o.eventosZerados)
            c.sql += QStringLiteral(" AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)");
        const QString evento = o.evento.trimmed();
        if (!evento.isEmpty()) {
            c.sql += QStringLiteral(" AND F.MATRICULA IN (SELECT FE.MATRICULA FROM FOLHA FE WHERE FE.CD_PROVENTO = "
                                    ":FF_EVENTO AND FE.ANO_REF = :FF_EV_ANO AND FE.MES_REF = :FF_EV_MES");
            c.params.emplace_back(QStringLiteral("FF_EVENTO"), db::Value(evento.toLongLong()));
            c.params.emplace_back(QStringLiteral("FF_EV_ANO"), db::Value(e.ano));
            c.params.emplace_back(QStringLiteral("FF_EV_MES"), db::Value(e.mes));
            if (o.comTipoFolha) {
                c.sql += QStringLiteral(" AND FE.TIPOFOLHA = :FF_EV_TIPO");
                c.params.emplace_back(QStringLiteral("FF_EV_TIPO"), db::Value(e.tipoFolha));
            }
            c.sql += u')';
        }
    } else {
        c.append(filtroBase(e, FiltroSobre::Vinculo, false));
    }
    // The advanced bank list, over the bond's bank in both kinds.
    if (e.avancado)
        c.append(filtroBanco(e, QStringLiteral("VF.BANCO")));
    return c;
}

} // namespace data
