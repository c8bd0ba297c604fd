#include "registers/Vinculos.h"

namespace registers {

QString regPrevGravado(const QString& valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("2"))
        return v;
    return QStringLiteral("3");
}

namespace {

FieldDescription lista(const QString& field, const QString& caption, const QStringList& items, int chars,
                       const QStringList& values = {})
{
    FieldDescription f{field, caption, ControlKind::List};
    f.items = items;
    f.storeChars = chars;
    f.values = values;
    return f;
}

FieldDescription check(const QString& field, const QString& caption)
{
    return {field, caption, ControlKind::Check};
}

} // namespace

RegisterDescription descricaoVinculos(const QString&)
{
    const QString basicos = QStringLiteral("Dados Básicos");
    const QString siope = QStringLiteral("Siope");
    const QString sagres = QStringLiteral("Dados Sagres");
    const QString rn = QStringLiteral("Dados SIAI-RN");
    const QString ma = QStringLiteral("Dados Maranhão");
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmVinculos");
    d.caption = QStringLiteral("Cadastro de Vínculos Empregatícios");
    d.nomeform = QStringLiteral("VINCULOS");
    d.pages = {{basicos, 0, {}},
               {siope, 0, {}},
               {sagres, 0, {QStringLiteral("PI"), QStringLiteral("PB"), QStringLiteral("PE")}},
               {kPaginaVinculoCE, 0, {QStringLiteral("CE")}},
               {rn, 0, {QStringLiteral("RN")}},
               {ma, 0, {QStringLiteral("MA")}}};
    SourceDescription tipo;
    tipo.dataset = QStringLiteral("TblVinculo");
    tipo.listSql = QStringLiteral("SELECT * FROM VINCULOS ORDER BY CODIGO");
    tipo.keys = {QStringLiteral("CODIGO")};
    tipo.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("NOME"), QStringLiteral("Nome")}};
    tipo.formCheck = true;
    SourceDescription tcm;
    tcm.index = 1;
    tcm.dataset = QStringLiteral("IBQVincTCMCE");
    tcm.formCheck = true;
    tcm.openOnStart = false;
    tcm.rereadAfterInsert = false;
    d.sources = {tipo, tcm};

    std::vector<FieldDescription> f;
    auto add = [&](FieldDescription x, const QString& page, int source = 0, QStringList ufs = {}) {
        x.page = page;
        x.source = source;
        x.ufs = std::move(ufs);
        f.push_back(std::move(x));
    };
    add({QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::ReadOnly}, basicos);
    add({QStringLiteral("NOME"), QStringLiteral("Descrição*"), ControlKind::UpperText}, basicos);
    add(lista(QStringLiteral("VINC_BB"), QStringLiteral("Tipo de Contrato"),
              {QStringLiteral("1 - CONTRATO PERMANENTE"), QStringLiteral("2 - CONTRATO TEMPORÁRIO"),
               QStringLiteral("3 - SEM VÍNCULO EMPREGATÍCIO")},
              0),
        basicos);
    add(check(QStringLiteral("RAIS"), QStringLiteral("Informar à Rais ?")), basicos);
    FieldDescription rais{QStringLiteral("VINCULO_RAIS"), QStringLiteral("Rais (F2 - Para Pesquisar) "), ControlKind::Code};
    rais.searchList = QStringLiteral("cdsFindVincRais");
    rais.nameSql = QStringLiteral("SELECT NOME FROM VINCULO_RAIS WHERE CODIGO = :CODIGO");
    rais.maxLength = 2;
    add(rais, basicos);
    add(check(QStringLiteral("INFSEFIP"), QStringLiteral("Informar à Sefip ?")), basicos);
    FieldDescription sefip{QStringLiteral("CATEGORIA"), QStringLiteral("Sefip (F2 - Para Pesquisar)"), ControlKind::Code};
    sefip.searchList = QStringLiteral("cdsFindCategoria");
    sefip.nameSql = QStringLiteral("SELECT DESCRICAO FROM CATEGORIA_TRABALHADOR WHERE CODIGO = :CODIGO");
    sefip.nameColumn = QStringLiteral("DESCRICAO");
    add(sefip, basicos);
    add(check(QStringLiteral("DESC_RAT"), QStringLiteral("Calcular RAT?")), basicos);
    add(check(QStringLiteral("DESC_PTR"), QStringLiteral("Calcular Patronal ?")), basicos);
    FieldDescription regPrev = lista(QStringLiteral("REG_PREV"), QStringLiteral("Regime Previdenciário"),
                                     {QStringLiteral("1 - Regime Geral"), QStringLiteral("2 - Regime Próprio"),
                                      QStringLiteral("3 - Regime Próprio (Opcional)")},
                                     1);
    regPrev.otherItem = 2;
    add(regPrev, basicos);
    FieldDescription dirf{QStringLiteral("VINCULO_DIRF"), QStringLiteral("Dirf"), ControlKind::Lookup};
    dirf.lookupSql = QStringLiteral("SELECT CODIGO, ID_VINC_DIRF || '   ' || COALESCE(DESCRICAO, '') AS TEXTO FROM VINCULOS_DIRF "
                                    "ORDER BY ID_VINC_DIRF");
    dirf.lookupKey = QStringLiteral("CODIGO");
    dirf.lookupShow = QStringLiteral("TEXTO");
    add(dirf, basicos);
    add(check(QStringLiteral("CALC_FGTS"), QStringLiteral("Calcular FGTS ?")), basicos);
    // A rate, not an amount: the label says so.
    add({QStringLiteral("ALIQ_FGTS"), QStringLiteral("Alíquota FGTS (%)"), ControlKind::Money}, basicos);
    add(check(QStringLiteral("AUTONOMO"), QStringLiteral("Autônomo")), basicos);
    add(check(QStringLiteral("CONSIGNA"), QStringLiteral("Possui margem consignável ?")), basicos);
    add(check(QStringLiteral("NOT_SB"), QStringLiteral("Não recebe salário base")), basicos);
    QStringList tipos = {QStringLiteral("1 - SERVIDOR(A) DE CARGO EFETIVO"), QStringLiteral("2 - SERVIDOR(A) ESTÁVEL"),
                         QStringLiteral("3 - SERVIDOR(A) EM CARGO TEMPORÁRIO"),
                         QStringLiteral("4 - SERVIDOR(A) EM CARGO COMISSIONADO EXCLUSIVO"),
                         QStringLiteral("5 - SERVIDOR(A) EXERCENDO MANDATO ELETIVO"),
                         QStringLiteral("6 - EMPREGADO(A) PÚBLICO (CLT)"),
                         QStringLiteral("7 - SERVIDOR(A) ESTÁVEL NÃO EFETIVO NA FORMA DO ART. 19 DO ADCT"),
                         QStringLiteral("8 - CONTRATO DE TRABALHO POR PRAZO DETERMINADO, REGIDO PELA LEI Nº 9.601, DE 21.01.98."),
                         QStringLiteral("9 - TRABALHADOR TEMPORÁRIO, REGIDO PELA LEI NÚMERO 6.019, DE 03.01.74."),
                         QStringLiteral("10 - EMPREGADO(A) CLT"), QStringLiteral("11 - AUTÔNOMOS"),
                         QStringLiteral("12 - TRABALHADOR AVULSO"), QStringLiteral("13 - SERVIDOR(A) EM CARGO ELETIVO"),
                         QStringLiteral("14 - AGENTE POLÍTICO"), QStringLiteral("15 - INATIVO"), QStringLiteral("16 - PENSIONISTA"),
                         QStringLiteral("17 - BENEFICIÁRIO DE PENSÃO ALIMENTÍCIA")};
    QStringList codigosTipo;
    for (int i = 1; i <= 17; ++i)
        codigosTipo << QString::number(i);
    add(lista(QStringLiteral("TIPO_VINCULO"), QStringLiteral("Tipo de vínculo"), tipos, 0, codigosTipo), basicos);
    FieldDescription ats = lista(QStringLiteral("TIPO_ATS"), QStringLiteral("Tipo"),
                                 {QStringLiteral("1 - Nenhuma"), QStringLiteral("2 - Anuênio"), QStringLiteral("3 - Quinquênio"),
                                  QStringLiteral("4 - Triênio")},
                                 1);
    ats.group = QStringLiteral(" Gratificação por tempo de serviço ");
    add(ats, basicos);
    FieldDescription carencia{QStringLiteral("CARENCIA_ATS"), QStringLiteral("Carência"), ControlKind::Number};
    carencia.group = ats.group;
    add(carencia, basicos);
    add(lista(QStringLiteral("CATEGORIA_SITUACAO"), QStringLiteral("Categoria da Situação Funcional"),
              {QStringLiteral("1 - de carreira em exercício no próprio órgão (com ou sem cargo/função em comissão)"),
               QStringLiteral("2 - ocupante de cargo em comissão sem vínculo com a Administração Pública"),
               QStringLiteral("3 - em exercício em outro órgão (Ex: cedido, removido, exercício provisório)"),
               QStringLiteral("4 - inativo (aposentado, reformado ou reserva remunerada)"),
               QStringLiteral("5 - instituidor de pensão por morte"),
               QStringLiteral("6 - do quadro de outro órgão (Ex: requisitado, exercício provisório, etc)"),
               QStringLiteral("7 - contratado por tempo determinado por excepcional interesse público"),
               QStringLiteral("8 - outras situações.")},
              1),
        basicos);

    add(lista(QStringLiteral("SITUACAO_SIOPE"), QStringLiteral("Situação"),
              {QStringLiteral("1 - Efetivo"), QStringLiteral("2 - Temporário"), QStringLiteral("4 - Outros")}, 1),
        siope);

    FieldDescription regime{QStringLiteral("CD_REGIME_SAGRES_PI"), QStringLiteral("Regime de Trabalho"), ControlKind::Lookup};
    regime.lookupSql = QStringLiteral("SELECT CODIGO, NUMERO || ' - ' || DESCRICAO AS TEXTO FROM TP_REGIMETRABALHO ORDER BY NUMERO");
    regime.lookupKey = QStringLiteral("CODIGO");
    regime.lookupShow = QStringLiteral("TEXTO");
    add(regime, sagres, 0, {QStringLiteral("PI"), QStringLiteral("PB"), QStringLiteral("PE")});
    FieldDescription vincSagres{QStringLiteral("CD_VINCULO_SAGRES_PI"), QStringLiteral("Vínculo de Trabalho"), ControlKind::Lookup};
    vincSagres.lookupSql = QStringLiteral("SELECT CODIGO, NUMERO || ' - ' || DESCRICAO AS TEXTO FROM TP_VINCULOSSAGRES ORDER BY NUMERO");
    vincSagres.lookupKey = QStringLiteral("CODIGO");
    vincSagres.lookupShow = QStringLiteral("TEXTO");
    add(vincSagres, sagres, 0, {QStringLiteral("PI"), QStringLiteral("PE")});

    const QStringList ce{QStringLiteral("CE")};
    add(lista(QStringLiteral("SIT_FUNC"), QStringLiteral("Situação Funcional*"),
              {QStringLiteral("1-ATIVO"), QStringLiteral("2-INATIVO"), QStringLiteral("3-PENSIONISTA")}, 1),
        kPaginaVinculoCE, 1, ce);
    add(lista(QStringLiteral("REG_FUNC"), QStringLiteral("Relação Funcional*"),
              {QStringLiteral("E - Estatutário"), QStringLiteral("C - Celetista"), QStringLiteral("A - Administrativo especial"),
               QStringLiteral("P - Político-administrativo"), QStringLiteral("L - Por licitação"),
               QStringLiteral("R - Regulamentação municipal")},
              1),
        kPaginaVinculoCE, 1, ce);
    add(lista(QStringLiteral("F_INGRESSO"), QStringLiteral("Forma de Ingresso*"),
              {QStringLiteral("C - Nomeação para cargo efetivo"), QStringLiteral("M - Emprego público"),
               QStringLiteral("N - Cargo comissionado"), QStringLiteral("T - Contratação por prazo determinado"),
               QStringLiteral("R - Regime especial"), QStringLiteral("D - Autônomo temporário"),
               QStringLiteral("G - Estágio ou bolsa"), QStringLiteral("E - Eleição"),
               QStringLiteral("P - Beneficiário de pensão"), QStringLiteral("V - Convênio"),
               QStringLiteral("S - Cargo político-administrativo")},
              1),
        kPaginaVinculoCE, 1, ce);
    add(lista(QStringLiteral("TR_SERV_PUBLICO"), QStringLiteral("Tipo de Relação c/serviço público*"),
              {QStringLiteral("J - Cargo efetivo"), QStringLiteral("M - Emprego público"), QStringLiteral("E - Cargo comissionado"),
               QStringLiteral("L - Cargo eletivo"), QStringLiteral("F - Estagiário ou bolsista"),
               QStringLiteral("H - Contrato de prestação de serviço"), QStringLiteral("I - Regime especial"),
               QStringLiteral("P - Pensionista"), QStringLiteral("V - Convênio"),
               QStringLiteral("S - Cargo político-administrativo")},
              1),
        kPaginaVinculoCE, 1, ce);
    add(lista(QStringLiteral("REG_PREV"), QStringLiteral("Reg. Previdenciário*"),
              {QStringLiteral("G-Regime Geral  "), QStringLiteral("P-Regime Próprio (Peculiar)")}, 1),
        kPaginaVinculoCE, 1, ce);
    f.back().objectName = QStringLiteral("edREG_PREV_TCM");

    const QStringList rnUf{QStringLiteral("RN")};
    add(lista(QStringLiteral("TIPO_SITUACAO_FUNCIONAL_SIAI"), QStringLiteral("Situação Funcional SIAI / ANEXO 27"),
              {QStringLiteral("ATIVO"), QStringLiteral("INATIVO"), QStringLiteral("PENSIONISTA")}, 0,
              {QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("32")}),
        rn, 0, rnUf);
    add(lista(QStringLiteral("TIPO_FORMA_INGRESSO_SIAI"), QStringLiteral("Forma de Ingresso"),
              {QStringLiteral("20 - CONCURSO PÚBLICO "), QStringLiteral("21 - CARGO EM COMISSÃO (LEI)"),
               QStringLiteral("22 - CONTRATAÇÃO TEMPORÁRIA(EXCEPCIONAL INTERESSE PÚBLICO)"), QStringLiteral("23 - ELEIÇÃO"),
               QStringLiteral("24 - PROCESSO SELETIVO"), QStringLiteral("25 - ESTABILIZADO (ART 19 ADCT)")},
              2),
        rn, 0, rnUf);
    add(lista(QStringLiteral("TIPO_VINCULO_SIAI"), QStringLiteral("Vínculo"),
              {QStringLiteral("70 CARGO EFETIVO"), QStringLiteral("71 CARGO COMISSIONADO"), QStringLiteral("72 CONTRATADO"),
               QStringLiteral("73 CONVOCADO"), QStringLiteral("74 MEMBRO DO PODER"), QStringLiteral("75 AGENTE POLÍTICO"),
               QStringLiteral("76 FUNÇÃO GRATIFICADA"), QStringLiteral("77 CONSELHEIRO TUTELAR"),
               QStringLiteral("78 CEDIDO DE OUTRO ÓRGÃO"), QStringLiteral("79 EMPREGO PÚBLICO"),
               QStringLiteral("80 CEDIDO PARA OUTRO ÓRGÃO")},
              2),
        rn, 0, rnUf);
    add(lista(QStringLiteral("FORMA_INGRESSO_ANEXO_27"), QStringLiteral("Forma de Ingresso Anexo 27"),
              {QStringLiteral("01 Concurso (efetivo)"), QStringLiteral("02 Sem Concurso (efetivo)"),
               QStringLiteral("03 Concursado (Celetista)"), QStringLiteral("04 Sem Concurso (Celetista)"),
               QStringLiteral("05 Comissionado"), QStringLiteral("06 Substituição de Cargo Comissionado"),
               QStringLiteral("07 Contratado Temporariamente"), QStringLiteral("08 Mandato Eletivo"),
               QStringLiteral("09 Mandato Eletivo"), QStringLiteral("10 Estagiário"), QStringLiteral("11 Pensionista"),
               QStringLiteral("12 Outros")},
              2),
        rn, 0, rnUf);
    add(lista(QStringLiteral("TIPO_PENSAO_SIAI"), QStringLiteral("Tipo de Pensão"),
              {QStringLiteral("1 - PREVIDENCIÁRIA"), QStringLiteral("2 - POR DECISÃO JUDICIAL")}, 1),
        rn, 0, rnUf);
    // The codes end with a blank, as the court's files expect them.
    add(lista(QStringLiteral("TIPO_REGIME_JURIDICO_SIAI"), QStringLiteral("Regime Jurídico"),
              {QStringLiteral("10 - ESTATUTÁRIO ESTADUAL"), QStringLiteral("11 - ESTATUTÁRIO MUNICIPAL"),
               QStringLiteral("12 - CELETISTA ESPECIAL"), QStringLiteral("13 - ESPECIAL")},
              0, {QStringLiteral("10 "), QStringLiteral("11 "), QStringLiteral("12 "), QStringLiteral("13 ")}),
        rn, 0, rnUf);

    const QStringList maUf{QStringLiteral("MA")};
    add(lista(QStringLiteral("TPFOLHA"), QStringLiteral("Folha de Pagamento"),
              {QStringLiteral("1 - Ativo"), QStringLiteral("2 - Inativos"), QStringLiteral("3 - Pensionistas")}, 1),
        ma, 0, maUf);
    add(lista(QStringLiteral("TPBENEFICIOMARANHAODEMONST"), QStringLiteral("Tipo de Benefício"),
              {QStringLiteral("1 - Aposentadoria"), QStringLiteral("2 - Auxílio"), QStringLiteral("3 - Pensão")}, 1),
        ma, 0, maUf);
    add(lista(QStringLiteral("TPADMMARANHAODEMONSTRATIVO"), QStringLiteral("Tipo Folha Demonstrativo 14"),
              {QStringLiteral("1 - Efetivo"), QStringLiteral("2 - Não Efetivo"), QStringLiteral("3 - Comissionado")}, 1),
        ma, 0, maUf);

    d.fields = std::move(f);
    d.onNew = {{QStringLiteral("NOT_SB"), QStringLiteral("N"), 0}};
    d.focusOnNew = d.focusOnEdit = QStringLiteral("NOME");
    d.askDelete = false;
    d.olderKeys = true;
    d.width = 760;
    d.height = 640;
    return d;
}

} // namespace registers
