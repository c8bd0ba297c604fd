#include "registers/Proventos.h"

#include "platform/system/Currency.h"

#include <QSet>

namespace registers {

namespace {
namespace proventos_impl {

bool sim(const RegistroEvento& e, const char* coluna)
{
    return e.value(QString::fromLatin1(coluna)).trimmed() == QLatin1String("S");
}

QString val(const RegistroEvento& e, const char* coluna)
{
    return e.value(QString::fromLatin1(coluna)).trimmed();
}

bool algum(const RegistroEvento& e, std::initializer_list<const char*> colunas)
{
    for (const char* c : colunas)
        if (sim(e, c))
            return true;
    return false;
}

} // namespace proventos_impl
} // namespace

using namespace proventos_impl;

const std::vector<CategoriaEvento>& categoriasEvento()
{
    static const std::vector<CategoriaEvento> t = {
        {"SB", "SB - Salário Base", "SB - Salário Base"},
        {"PD", "PD - Proventos e despesas simples", "PD - Proventos e despesas simples"},
        {"AN", "AN - Adicional Noturno", "AN - Adicional Noturno"},
        {"AD", "AD - Adicional Noturno 20%", nullptr},
        {"HE", "HE - Hora Extra 50%", "HE - Hora Extra 50%"},
        {"HS", "HS - Hora Extra 75%", "HS - Hora Extra 75%"},
        {"HC", "HC - Hora Extra 100%", "HC - Hora Extra 100%"},
        {"HD", "HD - Hora Extra p/Dia 50%", "HD - Hora Extra p/Dia 50%"},
        {"AE", "AE - Anuênio", "AE - Anuênio"},
        {"QE", "QE - Quinquênio", "QE - Quinquênio"},
        {"GR", "GR - Gratificação", "GR - Gratificação"},
        {"DS", "DS - 13º Salário", "DS - 13º Salário"},
        {"DT", "DT - Desc. Adiant. 13º Salário", "DT - Desc. Adiant. 13º Salário"},
        {"LM", "LM - Licença Maternidade", "LM - Licença Maternidade"},
        {"SF", "SF - Salário Família", "SF - Salário Família"},
        {"FE", "FE - Férias", "FE - Férias"},
        {"UT", "UT - 1/3 de Férias", "UT - 1/3 de Férias"},
        {"AP", "AP - Abono Pecuniário", "AP - Abono Pecuniário"},
        {"FA", "FA - Falta", "FA - Falta"},
        {"CS", "CS - Complemento Salarial", "CS - Complemento Salarial"},
        {"EP", "EP - Empréstimo", nullptr},
        {"IN", "IN - INSS", "IN - INSS"},
        {"IR", "IR - Imposto de Renda", "IR - IRRF"},
        {"PM", "PM - Previdência Municipal", "PM - Previdência Municipal"},
        {"AI", "AI - Abatimento de IRRF", "AI - Abatimento IRRF"},
        {"DA", "DA - Desc. de adiantamento de salário", "DA - Desc. de adiantamento de salário"},
        {"DF", "DF - Desconto de Adiantamento de Férias", "DF - Desc. Adiantamento de Férias"},
        {"FP", "FP - Férias Proporcionais", "FP - Férias Proporcionais"},
        {"TP", "TP - 1/3 de Férias Proporcional", "TP - Terço Proporcional"},
        {"FI", "FI - Férias Indenizadas", "FI - Férias Indenizadas"},
        {"DI", "DI - 13º Salário Indenizado", "DI - 13º Salário Indenizado"},
        {"AV", "AV - Aviso Prévio", "AV - Aviso Prévio"},
        {"ID", "ID - INSS 13º Salário", "ID - INSS 13º"},
        {"RD", "RD - IRRF 13º Salário", "RD - IRRF 13º"},
        {"SD", "SD - Saldo Salário", "SD - Saldo Salário"},
        {"DP", "DP - 13º Salário Proporcional", "DP - 13º Salário Proporcional"},
        {"AS", "AS - Adiantamento de Salário", "AS - Adiantamento de Salário"},
        {"XD", "XD - Auxílio Doença", "XD - Auxílio Doença"},
        {"SC", "SC - Suplementação de carga horária", "SC - Suplementação de Carga Horária"},
        {"SP", "SP - Sexta parte", "SP - Sexta Parte"},
        {"EC", "EC - Empréstimo consignado", "EC - Empréstimo Consignado"},
        {"HA", "HA - Horas de sobre-aviso", "HA - Horas de sobre-aviso"},
        {"TR", "TR - Triênio", "TR - Triênio"},
        {"HL", "HL - Horas Aula", "HL - Horas Aula"},
        {"PS", "PS - Previdência Municipal 13º Salário", "PS - Previdência Municipal 13º Salário"},
        {"LP", "LP - Licença Maternidade Municipal", "LP - Licença Maternidade Municipal"},
        {"HP", "HP - Horas Especiais", "HP - Horas Especiais"},
        {"DE", "DE - Duênio", "DE - Duênio"},
    };
    return t;
}

QString textoCategoria(const QString& cprov)
{
    const QString c = cprov.trimmed();
    for (const auto& cat : categoriasEvento())
        if (c == QLatin1String(cat.codigo))
            return QString::fromUtf8(cat.oferecida ? cat.oferecida : cat.exibida);
    return c;
}

QStringList itensTipoBase(const QString& tipoBaseOutra)
{
    return {QStringLiteral("01 - Salário Base."),
            QStringLiteral("02 - Cadastrada."),
            QStringLiteral("03 - Remuneração."),
            tipoBaseOutra.trimmed() == QLatin1String("01") ? QStringLiteral("04 - Remuneração do mês anterior")
                                                           : QStringLiteral("04 - Outra."),
            QStringLiteral("05 - Remuneração da Folha Normal."),
            QStringLiteral("06 - Base de Cálculo do IRRF da Folha Normal"),
            QStringLiteral("07 - Base de Cálculo do IRRF do Mês anterior"),
            QStringLiteral("08 - IRRF do Mês anterior"),
            QStringLiteral("09 - Salário Base da folha normal"),
            QStringLiteral("10 - Salário Líquido"),
            QStringLiteral("11 - Base Fixa")};
}

QString ordemGravada(const QString& ordem)
{
    QString o = ordem.trimmed();
    while (o.size() < 3)
        o.prepend(QLatin1Char('0'));
    return o;
}

bool tipoBaseHabilitado(const QString& cprov, const QString& operacao)
{
    static const QSet<QString> categorias{QStringLiteral("PD"), QStringLiteral("AI"), QStringLiteral("AS"),
                                          QStringLiteral("HP")};
    return operacao.trimmed() == QLatin1String("P") && categorias.contains(cprov.trimmed());
}

ResultadoValidacao ValidarEvento(const RegistroEvento& e, const std::function<bool(const QString&)>& perguntar)
{
    ResultadoValidacao r;
    auto recusa = [&](const QString& m) {
        r.aceito = false;
        r.mensagens << m;
    };
    const QString cat = val(e, "CPROV");
    const bool credito = val(e, "TIPO") == QLatin1String("+");
    const bool percentual = val(e, "OPERACAO") == QLatin1String("P");

    // 1 to 9: each stops at its failure.
    if (sim(e, "AC_MARGEM_CONS") && sim(e, "CONSIGNACAO")) {
        recusa(QStringLiteral("Não é permitido que eventos marcados como consignação incidam na Base da Margem Consignada."));
        return r;
    }
    if (cat == QLatin1String("PM") && sim(e, "AC_PMSS")) {
        recusa(QStringLiteral("Eventos com categoria PM não podem ter a incidência Previdência Municipal marcada"));
        return r;
    }
    if (cat == QLatin1String("HP")) {
        if (!percentual) {
            recusa(QStringLiteral("Eventos com categoria HP devem ter operação percentual."));
            return r;
        }
        if (!credito) {
            recusa(QStringLiteral("Eventos com categoria HP devem ser do tipo provento."));
            return r;
        }
        if (val(e, "TIPOBASE").isEmpty()) {
            recusa(QStringLiteral("Eventos com categoria HP devem possuir um tipo de base informado."));
            return r;
        }
    }
    if (cat == QLatin1String("QE") && sim(e, "AC_QUIQUENIO")) {
        recusa(QStringLiteral("Eventos com categoria QE não podem ter a incidência Quinquênio marcada"));
        return r;
    }
    if (cat == QLatin1String("TR") && sim(e, "AC_TRIENIO")) {
        recusa(QStringLiteral("Eventos com categoria TR não podem ter a incidência Triênio marcada"));
        return r;
    }
    if (cat == QLatin1String("DT") && credito) {
        recusa(QStringLiteral("Eventos com categoria DT devem ser do tipo débito."));
        return r;
    }
    if (cat == QLatin1String("DE") && sim(e, "AC_DUENIO")) {
        recusa(QStringLiteral("Eventos com categoria DE não podem ter a incidência Duênio marcada"));
        return r;
    }

    // 10: the category's own rules.
    const bool liquido = sim(e, "ACUM_LIQUIDO");
    if (cat == QLatin1String("SB")) {
        if (!credito || val(e, "OPERACAO") != QLatin1String("M")) {
            recusa(QStringLiteral("Para o Salário Base o Tipo de Evento dever ser Crédito \r       e o Formato da Operação deve ser Moeda"));
            return r;
        }
        if (!liquido)
            recusa(QStringLiteral("O Salário Base deve incidir no valor líquido"));   // the general rules still run
    } else if (cat == QLatin1String("PD")) {
        if (!liquido
            && !perguntar(QStringLiteral("O evento \"") + val(e, "NOME")
                          + QStringLiteral("\" não está incidindo sobre o Valor Líquido. Deseja mantê-lo assim ?"))) {
            r.aceito = false;
            return r;
        }
    } else if (cat == QLatin1String("SF")) {
        if (algum(e, {"ACUM_3FERIAS", "IR", "INSS", "ACUM_13SALARIO", "ACUM_FAMILIA", "H_EXTRA", "AC_ADNOTURNO", "AC_FERIAS",
                      "AC_ANUENIO", "FALTAS", "AC_QUIQUENIO"})) {
            recusa(QStringLiteral("O Salário Família só deve incidir sobre o Valor Líquido"));
            return r;
        }
        if (!liquido) {
            recusa(QStringLiteral("O Salário Família deve incidir sobre o Valor Líquido"));
            return r;
        }
    } else if (cat == QLatin1String("UT")) {
        if (sim(e, "FALTAS")) {
            recusa(QStringLiteral("O 1/3 de férias não deve incidir nas faltas."));
            return r;
        }
    } else if (cat == QLatin1String("IN")) {
        if (algum(e, {"ACUM_3FERIAS", "INSS", "ACUM_13SALARIO", "ACUM_FAMILIA", "H_EXTRA", "AC_ADNOTURNO", "AC_FERIAS",
                      "AC_ANUENIO", "FALTAS", "AC_QUIQUENIO"})) {
            recusa(QStringLiteral("O INSS só deve incidir sobre o Imposto de Renda e o Valor Líquido"));
            return r;
        }
        if (!liquido) {
            recusa(QStringLiteral("O INSS deve incidir sobre o Valor Líquido"));
            return r;
        }
        if (!sim(e, "IR")) {
            recusa(QStringLiteral("O INSS deve incidir sobre o IRRF"));
            return r;
        }
    } else if (cat == QLatin1String("IR")) {
        if (algum(e, {"ACUM_3FERIAS", "IR", "INSS", "ACUM_13SALARIO", "ACUM_FAMILIA", "H_EXTRA", "AC_ADNOTURNO", "AC_FERIAS",
                      "AC_ANUENIO", "FALTAS", "AC_QUIQUENIO"})) {
            recusa(QStringLiteral("O IRRF só deve incidir sobre o Valor Líquido"));
            return r;
        }
        if (!liquido) {
            recusa(QStringLiteral("O IRRF deve incidir sobre o Valor Líquido"));
            return r;
        }
    }

    // 11: both general rules.
    if (cat == QLatin1String("PD") && percentual && val(e, "TIPOBASE").isEmpty())
        recusa(QStringLiteral("Em eventos com característica PD com formato Percentual \rdeve ser preenchido o campo Tipo de Base"));
    if (sim(e, "PENSAO_ALIMENTICIA") && cat != QLatin1String("PD"))
        recusa(QStringLiteral("Só pode ser marcado \"PENSÃO ALIMENTÍCIA\" para eventos da categoria PD"));

    // A personalised factor of 0 would divide a fixed row's amount by zero.
    if (sim(e, "USAR_FATOR_PERC")) {
        const QString fator = val(e, "FATOR_PERC");
        const auto f = sys::Currency::parse(fator);
        if (!fator.isEmpty() && f && *f == sys::Currency())
            recusa(kMsgFatorZero);
    }
    return r;
}

QString ValidaBase(const RegistroEvento& p1, const RegistroEvento& p2)
{
    const bool p1PercentualPD = val(p1, "OPERACAO") == QLatin1String("P") && val(p1, "CPROV") == QLatin1String("PD");
    if (!p1PercentualPD)
        return {};
    const bool p1Credito = val(p1, "TIPO") == QLatin1String("+");
    const bool p2Credito = val(p2, "TIPO") == QLatin1String("+");
    const QString cat2 = val(p2, "CPROV");
    if (p1Credito && p2Credito && val(p2, "OPERACAO") == QLatin1String("P") && cat2 == QLatin1String("PD"))
        return QStringLiteral("Não é permitido calcular proventos percentuais sobre proventos da categoria PD também percentuais");
    if (val(p2, "TIPO") == QLatin1String("-"))
        return QStringLiteral("Não é permitido calcular proventos percentuais sobre descontos");
    if (!cat2.isEmpty() && QStringLiteral("_AS_AI_AN_HE_HC_HS_AE_QE_FE_UT_DS_AP_FP_DP_FI_DI_AV_").contains(
                               QLatin1Char('_') + cat2 + QLatin1Char('_')))
        return QStringLiteral("Não é permitido calcular proventos percentuais sobre proventos dessa categoria");
    return {};
}

RegistroEvento lerEvento(db::Transaction& tx, const db::Value& codigo)
{
    RegistroEvento e;
    if (codigo.isNull())
        return e;
    db::Query q(tx, QStringLiteral("SELECT * FROM PROVENTOS WHERE CODIGO = :CODIGO"));
    q.bind(QStringLiteral("CODIGO"), codigo);
    q.execute();
    if (q.next()) {
        const auto& cols = q.columns();
        for (std::size_t i = 0; i < cols.size(); ++i)
            e.insert(cols[i].name, q.value(int(i)).toString());
    }
    q.close();
    return e;
}

bool eventoTemLancamentos(db::Transaction& tx, const db::Value& codigo)
{
    if (codigo.isNull())
        return false;
    return !db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE CD_PROVENTO = :CODIGO"),
                       {{QStringLiteral("CODIGO"), codigo}})
                .isNull();
}

QString validarSagresPA(bool credito, const QString& gratificacao, const QString& outra, bool remBase)
{
    const auto tem = [](const QString& v) { return !v.trimmed().isEmpty() && v.trimmed() != QLatin1String("0"); };
    const bool grat = tem(gratificacao);
    const bool out = tem(outra);
    if (credito && !grat && !out && !remBase)
        return QStringLiteral("Escolha um tipo de Gratificação ou Outra remuneração");
    if ((grat || out) && remBase)
        return QStringLiteral("Não é permitido escolher um tipo de Gratificação ou Outra Remuneração quando o evento está "
                              "marcado com Remuneração Base.");
    if (grat && out)
        return QStringLiteral("Não é permitido escolher o Tipo de Gratificação e Outras Remunerações para o mesmo evento.");
    return {};
}

QString validarSiaiRN(bool credito, const QString& nome, const QString& natureza, bool temTipo)
{
    if (!temTipo)
        return QStringLiteral("Preencha o tipo de evento do SIAI/RN.");
    const QString n = natureza.trimmed().toUpper();
    if (credito && n != QLatin1String("VANTAGEM"))
        return QStringLiteral("O Evento ") + nome + QStringLiteral(" é um provento porém no SIAI está como Desconto Favor consertar");
    if (!credito && n != QLatin1String("DESCONTO"))
        return QStringLiteral("O Evento ") + nome + QStringLiteral(" é um Desconto porém no SIAI está como Provento Favor consertar");
    return {};
}

RegisterDescription descricaoProventos(const QString& ufEntidade, const QString& tipoBaseOutra)
{
    const QString uf = ufEntidade.trimmed().toUpper();
    RegisterDescription d;
    d.formClass = QStringLiteral("TfProventos");
    d.caption = QStringLiteral("Cadastro de Eventos");
    d.nomeform = QStringLiteral("FProventos");
    d.pages = {{kPaginaEventoBasicos, 0, {}}, {kPaginaEventoRN, 0, {QStringLiteral("RN")}}, {kPaginaEventoBase, 1, {}}};

    SourceDescription evento;
    evento.dataset = QStringLiteral("tblProventos");
    evento.listSql = QStringLiteral("SELECT * FROM PROVENTOS WHERE CPROV = 'SB' ORDER BY CODIGO");
    evento.keys = {QStringLiteral("CODIGO")};
    evento.formCheck = true;
    evento.rereadAfterInsert = false;     // the form shows the saved event itself
    SourceDescription base;
    base.index = 1;
    base.dataset = QStringLiteral("TblBase_calculo");
    base.keys = {QStringLiteral("CODIGO")};
    base.columns = {{QStringLiteral("CD_PROV2"), QStringLiteral("Código")}, {QStringLiteral("NOME"), QStringLiteral("Evento")}};
    base.page = kPaginaEventoBase;
    base.openOnStart = false;
    base.rereadAfterInsert = false;
    SourceDescription pa;
    pa.index = 2;
    pa.dataset = QStringLiteral("TdmSagres.IBQPROVENTOS_SAGRESPA");
    pa.openOnStart = false;
    pa.rereadAfterInsert = false;
    SourceDescription rn;
    rn.index = 3;
    rn.dataset = QStringLiteral("IBQEVENTOS_SIAI_RN");
    rn.openOnStart = false;
    rn.rereadAfterInsert = false;
    d.sources = {evento, base, pa, rn};

    std::vector<FieldDescription> f;
    auto add = [&](FieldDescription x, const QString& group = {}, QStringList ufs = {}) {
        if (x.page.isEmpty())
            x.page = kPaginaEventoBasicos;
        x.group = group;
        x.ufs = std::move(ufs);
        f.push_back(std::move(x));
    };
    auto radio = [](const QString& field, const QString& caption, const QStringList& items, const QStringList& values,
                    int other) {
        FieldDescription x{field, caption, ControlKind::Radio};
        x.items = items;
        x.values = values;
        x.otherItem = other;
        return x;
    };
    const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não")};
    const QStringList sn{QStringLiteral("S"), QStringLiteral("N")};
    add({QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::ReadOnly});
    add({QStringLiteral("NOME"), QStringLiteral("Descrição*"), ControlKind::UpperText});
    add(radio(QStringLiteral("TIPO"), QStringLiteral("Tipo de Evento "), {QStringLiteral("Crédito"), QStringLiteral("Débito")},
              {QStringLiteral("+"), QStringLiteral("-")}, 1));
    add(radio(QStringLiteral("FIXO"), QStringLiteral(" Fixo ? "), simNao, sn, 1));
    add(radio(QStringLiteral("OPERACAO"), QStringLiteral("Formato de Operação "),
              {QStringLiteral("Moeda"), QStringLiteral("Percentual")}, {QStringLiteral("M"), QStringLiteral("P")}, 1));
    add({QStringLiteral("VALOR"), QStringLiteral("Valor"), ControlKind::Money});
    add(radio(QStringLiteral("VALOR_FIXO"), QStringLiteral(" Valor Fixo ? "), simNao, sn, 1));
    add(radio(QStringLiteral("PERMITE_REPETICAO"), QStringLiteral(" Permite repetição ? "), simNao, sn, 1));
    add(radio(QStringLiteral("TETO_MUNICIPAL"), QStringLiteral(" Teto Remuneratório ? "), simNao, sn, -1));
    FieldDescription ordem{QStringLiteral("ORDEM"), QStringLiteral("Ordem"), ControlKind::Number};
    ordem.maxLength = 3;
    add(ordem);
    FieldDescription tipoBase{QStringLiteral("TIPOBASE"), QStringLiteral(" Tipo de Base"), ControlKind::List};
    tipoBase.items = itensTipoBase(tipoBaseOutra);
    tipoBase.storeChars = 2;
    add(tipoBase);
    add({QStringLiteral("VLR_BASEFIXA"), QStringLiteral("Vlr. Base Fixa"), ControlKind::Money});
    FieldDescription classificacao{QStringLiteral("CLASSIFICACAO"), QStringLiteral("Classificação"), ControlKind::List};
    classificacao.items = {QStringLiteral("Orçamentário"), QStringLiteral("Extra-orçamentário")};
    classificacao.values = {QStringLiteral("O"), QStringLiteral("E")};
    add(classificacao);
    FieldDescription tce{QStringLiteral("CD_TCE"), QStringLiteral("Cód. TCE"), ControlKind::Code};
    tce.maxLength = 6;
    if (uf == QLatin1String("PB")) {
        tce.searchList = QStringLiteral("cdsIBQFindEveSagresPB");
        tce.searchKey = QStringLiteral("CD_VANTAGEMDESCONTO");
    }
    add(tce, {}, {QStringLiteral("PI"), QStringLiteral("PB"), QStringLiteral("PE")});
    add({QStringLiteral("ATIVO"), QStringLiteral("Ativo"), ControlKind::Check});
    add({QStringLiteral("INF_TCM"), QStringLiteral("Informar ao TCM"), ControlKind::Check});
    add({QStringLiteral("PENSAO_ALIMENTICIA"), QStringLiteral("Pensão Alimentícia ?"), ControlKind::Check});
    add({QStringLiteral("USAR_FATOR_PERC"), QStringLiteral("Utilizar fator personalizado ?"), ControlKind::Check});
    add({QStringLiteral("FATOR_PERC"), QStringLiteral("Fator"), ControlKind::Money});

    const QString incid = QStringLiteral("Incidências");
    const std::pair<const char*, const char*> boxes[] = {
        {"IR", "IRRF"}, {"INSS", "INSS"}, {"H_EXTRA", "Hora Extra"}, {"ACUM_LIQUIDO", "Valor Líquido"},
        {"ACUM_FAMILIA", "Salário Família"}, {"ACUM_3FERIAS", "1/3 de Férias"}, {"ACUM_13SALARIO", "13º Salário"},
        {"AC_FERIAS", "Férias"}, {"AC_ADNOTURNO", "Adicional Noturno"}, {"AC_ANUENIO", "Anuênio"}, {"FALTAS", "Faltas"},
        {"BASE_SALMIN", "Base Sal. Mínimo"}, {"AC_QUIQUENIO", "Quinquênio"}, {"AC_PMSS", "Prev. Municipal"},
        {"AC_SUPCHORARIA", "Supl. Carga Horária"}, {"AC_MARGEM_CONS", "Margem Consig."}, {"CONSIGNACAO", "Consignação"},
        {"AC_TRIENIO", "Triênio"}, {"AC_DUENIO", "Duênio"}, {"MEDIA13", "Média para 13º"}};
    for (const auto& [col, caption] : boxes)
        add({QString::fromLatin1(col), QString::fromUtf8(caption), ControlKind::Check}, incid);

    const QString grupoPa = QStringLiteral("Informações Econtas-PA");
    const QStringList paUf{QStringLiteral("PA")};
    FieldDescription grat{QStringLiteral("CD_GRATFUNCSAGRESPA"), QStringLiteral("Gratificão"), ControlKind::Lookup};
    grat.source = 2;
    grat.lookupSql = QStringLiteral("SELECT CODIGO, NUMERO || ' - ' || DESCRICAO AS TEXTO FROM TP_GRAT_FUNC_SAGRESPA ORDER BY NUMERO");
    grat.lookupKey = QStringLiteral("CODIGO");
    grat.lookupShow = QStringLiteral("TEXTO");
    add(grat, grupoPa, paUf);
    FieldDescription outra{QStringLiteral("CD_OUTGRATSAGRESPA"), QStringLiteral("Outras Remunerações"), ControlKind::Lookup};
    outra.source = 2;
    outra.lookupSql = QStringLiteral("SELECT CODIGO, DESCRICAO AS TEXTO FROM TP_GRAT_OUTRAREM_SAGRESPA ORDER BY DESCRICAO");
    outra.lookupKey = QStringLiteral("CODIGO");
    outra.lookupShow = QStringLiteral("TEXTO");
    add(outra, grupoPa, paUf);
    FieldDescription remBase{QStringLiteral("REM_BASE"), QStringLiteral("Remun Base"), ControlKind::Check};
    remBase.source = 2;
    add(remBase, grupoPa, paUf);

    FieldDescription siai{QStringLiteral("CD_TP_EVE_SIAI"), QStringLiteral("Tipo de Evento"), ControlKind::Lookup};
    siai.source = 3;
    siai.page = kPaginaEventoRN;
    siai.lookupSql = QStringLiteral("SELECT CODIGO, CODIGO || ' - ' || COALESCE(DESCRICAO, '') || ' - ' || "
                                    "COALESCE(NATUREZA, '') AS TEXTO FROM TIPO_EVENTO_SIAI_RN ORDER BY CODIGO");
    siai.lookupKey = QStringLiteral("CODIGO");
    siai.lookupShow = QStringLiteral("TEXTO");
    add(siai, {}, {QStringLiteral("RN")});

    FieldDescription prov2{QStringLiteral("CD_PROV2"), QStringLiteral("Evento base"), ControlKind::Code};
    prov2.source = 1;
    prov2.page = kPaginaEventoBase;
    prov2.searchList = QStringLiteral("cdsFindProventos");
    prov2.nameSql = QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :CODIGO");
    add(prov2);

    d.fields = std::move(f);
    d.focusOnNew = d.focusOnEdit = QStringLiteral("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(QStringLiteral("Eventos"));
    d.olderKeys = true;
    d.searchList = QStringLiteral("cdsFindProventos");
    d.width = 820;
    d.height = 700;
    return d;
}

RegisterDescription descricaoEventoUsuario()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TfrmEventoUsuario");
    d.caption = QStringLiteral("Associar Eventos ao Usuário");
    // No command sets a code for it: the pay events' code guards its buttons.
    d.codigoform = QStringLiteral("K0694390");
    SourceDescription s;
    s.dataset = QStringLiteral("IBQPROVUSUARIO");
    s.listSql = QStringLiteral("SELECT EU.*, P.NOME FROM EVENTOS_USUARIOS EU LEFT JOIN PROVENTOS P ON P.CODIGO = EU.EVENTO "
                               "ORDER BY P.NOME, EU.USUARIO");
    s.keys = {QStringLiteral("ID")};
    s.columns = {{QStringLiteral("NOME"), QStringLiteral("Evento")}, {QStringLiteral("USUARIO"), QStringLiteral("Usuário")}};
    s.formCheck = true;
    d.sources = {s};
    FieldDescription evento{QStringLiteral("EVENTO"), QStringLiteral("Eventos Desejados"), ControlKind::Lookup};
    evento.lookupSql = QStringLiteral("SELECT CODIGO, NOME FROM PROVENTOS ORDER BY NOME");
    evento.lookupKey = QStringLiteral("CODIGO");
    evento.lookupShow = QStringLiteral("NOME");
    FieldDescription usuario{QStringLiteral("USUARIO"), QStringLiteral("Usuários"), ControlKind::Lookup};
    usuario.lookupSql = QStringLiteral("SELECT NOME_USUARIO FROM USUARIONEW ORDER BY NOME_USUARIO");
    usuario.lookupKey = QStringLiteral("NOME_USUARIO");
    usuario.lookupShow = QStringLiteral("NOME_USUARIO");
    d.fields = {evento, usuario};
    d.width = 520;
    d.height = 440;
    return d;
}

} // namespace registers
