/*
 * Decides what a post may store about the minimum wage, copies a court database's post types and
 * education into the local posts, and builds the description of the posts register. The loader
 * checks the court database before it queries it, runs one update per court row and returns two
 * counters that mensagemCargaSagres turns into text. The register description is plain data: its
 * court sources are numbered 1 to 3, and fonteCorteCargo returns the same numbers for a state, so
 * both must change together. In both, the state is trimmed and put in upper case before it is
 * compared.
 */
#include "registers/Cargos.h"

#include "data/LeituraSagresPB.h"

namespace registers {

// Works on the trimmed text, so a quantity made of blanks counts as empty. The result holds either
// a message or the letter to store, and an empty mensagem is what marks the letter as usable. With
// the box ticked, "2" gives S, while "", "0", "abc" and "1,5" are refused. With the box clear, ""
// gives N and even "0" is refused, because there the test is on text being present, not on its
// value.
RegraSalarioMinimo regraSalarioMinimo(bool recebe, const QString& quantidade)
{
    const QString q = quantidade.trimmed();
    if (recebe) {
        // toLongLong sets ok to false for text that is not a whole number, the empty text
        // included, so one test covers a missing and an unreadable quantity. Zero needs its own
        // test because "0" converts without trouble.
        bool ok = false;
        const qlonglong n = q.toLongLong(&ok);
        if (!ok || n == 0)
            return {kMsgCargoSmSemQuantidade, {}};
        return {{}, QStringLiteral("S")};
    }
    if (!q.isEmpty())
        return {kMsgCargoQuantidadeSemSm, {}};
    return {{}, QStringLiteral("N")};
}

// Reads through one transaction and writes through the other. Each court row raises exactly one of
// the two counters, so their sum is the number of rows read. Nothing is rolled back here either:
// if a query throws halfway, the updates already run are left in the caller's transaction.
CargaSagres carregarCargosDoSagres(db::Transaction& sagres, db::Transaction& principal)
{
    CargaSagres carga;
    // The court's file: its columns read by name, once the look found that reading them runs
    // none of its code (data::sagrespb::BaseSagresRecusada otherwise, nothing read or written).
    data::sagrespb::verificarLeituraSagresPB(sagres);
    db::Query origem(sagres, QStringLiteral("select CD_CARGO, TP_CARGO, TP_ESCOLARIDADE from CARGOS"));
    db::Query destino(principal, QStringLiteral("UPDATE CARGOS SET TIPO_CARGO_SAGRES = :TIPO, ESCOLARIDADE = :ESCOLARIDADE "
                                                "WHERE CODIGO = :CODIGO"));
    origem.execute();
    while (origem.next()) {
        // A code that does not come out as an integer cannot name a local post, so the row goes to
        // the ignored count and the update is not run for it.
        const auto codigo = origem.value(QStringLiteral("CD_CARGO")).toIntChecked();
        if (!codigo) {
            ++carga.ignorados;
            continue;
        }
        // The education is trimmed and cut to one character, the length given to the ESCOLARIDADE
        // list of the register: " 5 " and "5-Superior" both become "5". A null takes a path of its
        // own and is bound as a default db::Value, so that a missing education does not pass
        // through toString and become text.
        const db::Value escolaridade = origem.value(QStringLiteral("TP_ESCOLARIDADE"));
        // The type goes over as it was read, so it replaces whatever type the local post had. The
        // three parameters are bound again on each pass; without that a post could take a value
        // left from the row before.
        destino.bind(QStringLiteral("TIPO"), origem.value(QStringLiteral("TP_CARGO")));
        destino.bind(QStringLiteral("ESCOLARIDADE"),
                     escolaridade.isNull() ? db::Value() : db::Value(escolaridade.toString().trimmed().left(1)));
        destino.bind(QStringLiteral("CODIGO"), db::Value(*codigo));
        // The number of rows changed tells whether the code exists locally, and no separate select
        // is needed. A court row counts once, whatever number above zero the update reports.
        if (destino.executeUpdate() > 0)
            ++carga.atualizados;
        else
            ++carga.ignorados;
    }
    origem.close();
    return carga;
}

// Each arg call fills the lowest numbered place still open, so the order of the two calls decides
// which counter goes where: 12 updated and 3 ignored put 12 in the first sentence and 3 in the
// second.
QString mensagemCargaSagres(const CargaSagres& carga)
{
    return QStringLiteral("Cargos atualizados com os dados do Sagres: %1.\rCargos do Sagres sem cargo cadastrado, "
                          "não carregados: %2.")
        .arg(carga.atualizados)
        .arg(carga.ignorados);
}

// The results are the index values of the court sources in descricaoCargos, so a new court state
// needs an entry in both. " ma " gives 3, while an empty state or "PB" gives -1. Zero is not used
// as the "none" answer because it is the source number of the fields kept in CARGOS itself.
int fonteCorteCargo(const QString& uf)
{
    const QString u = uf.trimmed().toUpper();
    if (u == QLatin1String("CE"))
        return 1;
    if (u == QLatin1String("PA"))
        return 2;
    if (u == QLatin1String("MA"))
        return 3;
    return -1;
}

// Builds the whole description on each call and runs no query; the SQL is text handed over with
// it. The state changes two captions and the search of the court code, while the state lists on
// pages and fields are filled in alike for every state. The field variables are completed first
// and copied into d.fields at the end, so a setting made after that point would be lost.
RegisterDescription descricaoCargos(const QString& ufEntidade)
{
    const QString uf = ufEntidade.trimmed().toUpper();
    const QString basicos = QStringLiteral("Dados Básicos");
    RegisterDescription d;
    d.formClass = QStringLiteral("TfCargos");
    d.caption = QStringLiteral("Cadastro de Cargos");
    d.nomeform = QStringLiteral("FCargos");
    // A field belongs to a page by carrying the same text, which is why both sides use the same
    // variable or constant. An empty state list names no state; the three court pages name one
    // each.
    d.pages = {{basicos, 0, {}},
               {kPaginaCargoSiope, 0, {}},
               {kPaginaCargoCE, 0, {QStringLiteral("CE")}},
               {kPaginaCargoPA, 0, {QStringLiteral("PA")}},
               {kPaginaCargoMA, 0, {QStringLiteral("MA")}}};

    SourceDescription cargo;
    cargo.dataset = QStringLiteral("tblCargos");
    cargo.listSql = QStringLiteral("SELECT * FROM CARGOS ORDER BY NOME");
    cargo.keys = {QStringLiteral("CODIGO")};
    cargo.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("NOME"), QStringLiteral("Descrição")}};
    cargo.formCheck = true;
    // The three court sources have a dataset and an index but no list SQL, keys or columns, and
    // are set neither to open at the start nor to be reread after an insert. Each index equals the
    // source's place in d.sources and the number from fonteCorteCargo: CE 1, PA 2, MA 3. Keep the
    // three in step.
    SourceDescription ce;
    ce.index = 1;
    ce.dataset = QStringLiteral("IBQCargoTCMCE");
    ce.formCheck = true;
    ce.openOnStart = false;
    ce.rereadAfterInsert = false;
    SourceDescription pa;
    pa.index = 2;
    pa.dataset = QStringLiteral("TdmSagres.IBQCARGO_SAGRESPA");
    pa.formCheck = true;
    pa.openOnStart = false;
    pa.rereadAfterInsert = false;
    SourceDescription ma;
    ma.index = 3;
    ma.dataset = QStringLiteral("IBQCargosTCEMA");
    ma.formCheck = true;
    ma.openOnStart = false;
    ma.rereadAfterInsert = false;
    d.sources = {cargo, ce, pa, ma};

    // Takes the field by value and returns the changed copy, so the variable itself keeps no page
    // or source. Leaving source out means 0, the posts table; a court field must pass its number
    // or it would be tied to CARGOS.
    auto on = [](FieldDescription f, const QString& page, int source = 0) {
        f.page = page;
        f.source = source;
        return f;
    };
    // The last argument is the length of the code at the head of the items: 1 for "3 - PROFESSOR",
    // 2 for "01 Efetivo". Some lists pass 0 instead, so the value has to be chosen for each column
    // and not copied from a neighbour.
    auto list = [](const QString& field, const QString& caption, const QStringList& items, int chars) {
        FieldDescription f{field, caption, ControlKind::List};
        f.items = items;
        f.storeChars = chars;
        return f;
    };

    FieldDescription codigo{QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::Number};
    codigo.maxLength = 4;
    FieldDescription nome{QStringLiteral("NOME"), QStringLiteral("Descrição*"), ControlKind::UpperText};
    FieldDescription ncargo = list(QStringLiteral("NCARGO"), QStringLiteral("Nível do Cargo*"),
                                   {QStringLiteral("1- DIREÇÃO"), QStringLiteral("2- GERÊNCIA"), QStringLiteral("3- SUPERVISÃO"),
                                    QStringLiteral("4- ASSESSORIA/TÉCNICO"), QStringLiteral("5- EXECUÇÃO"),
                                    QStringLiteral("6- SEM NÍVEL HIERÁRQUICO")},
                                   0);
    FieldDescription salario{QStringLiteral("SALARIO_BASE"), QStringLiteral("Salário Base"), ControlKind::Money};
    FieldDescription cbo{QStringLiteral("CBO"), QStringLiteral("CBO (F2 para Pesquisar)*"), ControlKind::Text};
    cbo.maxLength = 6;
    cbo.objectName = QStringLiteral("edCBO");
    // This box and the quantity below it are the two values regraSalarioMinimo weighs against each
    // other, hence the shared group.
    FieldDescription recebe{QStringLiteral("SALARIO_MINIMO"), QStringLiteral("Cargo recebe salário mínimo ?"), ControlKind::Check};
    recebe.group = QStringLiteral("Salários Mínimos");
    FieldDescription qtde{QStringLiteral("QTDE_SMIN"), QStringLiteral("Quantidade"), ControlKind::Number};
    qtde.group = recebe.group;
    qtde.maxLength = 4;
    FieldDescription carreira{QStringLiteral("CD_CARREIRA"), QStringLiteral("Carreira (Pressione F2 p/pesquisar)"), ControlKind::Code};
    carreira.searchList = QStringLiteral("cdsFindCarreira");
    carreira.nameSql = QStringLiteral("SELECT NOME FROM CARREIRA WHERE CODIGO = :CODIGO");
    FieldDescription acumulacao = list(QStringLiteral("CARGO_ACUMULACAO"), QStringLiteral("Cargo Acumulação"),
                                       {QStringLiteral("1 - NÃO"), QStringLiteral("2 - PROFISSIONAL DA SAÚDE"),
                                        QStringLiteral("3 - PROFESSOR")},
                                       1);
    // The digit at the head of each item is the code, in the same one-character form that
    // carregarCargosDoSagres writes to this column. A changed digit would give posts already
    // stored another meaning.
    FieldDescription escolaridade = list(
        QStringLiteral("ESCOLARIDADE"), QStringLiteral("Escolaridade Mínima"),
        {QStringLiteral("0-Sem Exigência"), QStringLiteral("1-Alfabetizado"), QStringLiteral("2-Ensino Fundamental"),
         QStringLiteral("3-Ensino Médio"), QStringLiteral("4-Superior Incompleto"), QStringLiteral("5-Superior Completo"),
         QStringLiteral("6-Pós Graduação - Especialista"), QStringLiteral("7-Pós-Graduação - Mestre"),
         QStringLiteral("8-Pós-Graduação - Doutor")},
        1);
    // The state alters the caption alone. Column and three-character limit stay the same, so the
    // number is not converted: under "PE" it reads as weekly hours, under "CE" as monthly.
    const bool semanal = uf == QLatin1String("PI") || uf == QLatin1String("PE");
    FieldDescription ch{QStringLiteral("CARGA_HORARIA"), semanal ? QStringLiteral("CH Semanal") : QStringLiteral("CH Mensal"),
                        ControlKind::Number};
    ch.maxLength = 3;
    FieldDescription ats = list(QStringLiteral("TIPO_ATS"),
                                uf == QLatin1String("PA") ? QStringLiteral("GRATIFICAÇÃO A.T.S")
                                                          : QStringLiteral("Gratificação/tempo de serviço*"),
                                {QStringLiteral("1 - Nenhuma"), QStringLiteral("2 - Anuênio"), QStringLiteral("3 - Quinquênio"),
                                 QStringLiteral("4 - Triênio"), QStringLiteral("5 - Duênio")},
                                1);
    FieldDescription caged{QStringLiteral("CBOCAGED"), QStringLiteral("CBO para o Caged (F2 para Pesquisar)*"), ControlKind::Text};
    caged.maxLength = 6;
    caged.objectName = QStringLiteral("edCBOCAGED");
    // "0 - Outras" stands last, so an item's place in the list does not give its code; the leading
    // character does.
    FieldDescription natureza = list(
        QStringLiteral("NATUREZA_CARGO"), QStringLiteral("Natureza do Cargo"),
        {QStringLiteral("1 - Exige nível superior completo ou nível médio com especialização, exceto quando enquadrar nos "
                        "códigos 2 ou 3"),
         QStringLiteral("2 - Profissão regulamentada privativa de profissionais de saúde"), QStringLiteral("3 - Professor"),
         QStringLiteral("4 - Eletivo"), QStringLiteral("0 - Outras")},
        1);
    FieldDescription tce{QStringLiteral("CD_TCE"), QStringLiteral("Cód. TCE"), ControlKind::Code};
    tce.ufs = {QStringLiteral("PE"), QStringLiteral("PB")};
    tce.maxLength = 4;
    // PE and PB both have the field, but the search list is set for PB alone. Its key CD_CARGO is
    // also the column the loader reads from the court, though the loader matches it with the
    // post's CODIGO and does not use CD_TCE.
    if (uf == QLatin1String("PB")) {
        tce.searchList = QStringLiteral("cdsIBQFindCargosSagresPB");
        tce.searchKey = QStringLiteral("CD_CARGO");
    }
    // carregarCargosDoSagres writes to this same column, so a load replaces the type chosen here
    // for a post whose code the court also has.
    FieldDescription tipoSagres = list(
        QStringLiteral("TIPO_CARGO_SAGRES"), QStringLiteral("Tipo Cargo Sagres"),
        {QStringLiteral("0 - Inativos / Pensionistas "), QStringLiteral("1 - Efetivos "), QStringLiteral("2 - Eletivos "),
         QStringLiteral("3 - Cargo comissionado "), QStringLiteral("4 - Função de confiança "),
         QStringLiteral("5 - Contratação por excepcional interesse público "), QStringLiteral("6 - Emprego público "),
         QStringLiteral("7 - Benefício previdenciário temporário "), QStringLiteral("8 - À disposição ")},
        1);
    tipoSagres.ufs = {QStringLiteral("PB")};
    // Two characters are needed: cut to one, "01" and "08" would both become "0". The codes jump
    // from 08 to 10, so they cannot be worked out from the position either.
    FieldDescription anexo27 = list(
        QStringLiteral("TIPO_CARGO_ANEXO_27"), QStringLiteral("Tipo de Cargo"),
        {QStringLiteral("01 Efetivo"), QStringLiteral("02 Celetista"), QStringLiteral("03 Comissionado"),
         QStringLiteral("04 Mandato Eletivo"), QStringLiteral("05 Contrato Temporário"), QStringLiteral("06 Estagiário"),
         QStringLiteral("07 À Disposição do Órgão"), QStringLiteral("08 Contrato/Terceirização"), QStringLiteral("10 Outros")},
        2);
    anexo27.ufs = {QStringLiteral("RN")};
    FieldDescription nivelFuncional{QStringLiteral("NIVEL_FUNCIONAL"), QStringLiteral("Nível Funcional"), ControlKind::Lookup};
    nivelFuncional.ufs = {QStringLiteral("RN")};
    // Shows code and description as one text, such as "7 - " followed by the description, while
    // CODIGO stays the key. A null description makes the whole text null, as || does in SQL.
    // Twelve characters hold any 32-bit integer, whose longest form with its sign takes eleven.
    nivelFuncional.lookupSql = QStringLiteral(
        "SELECT CODIGO, CAST(CODIGO AS VARCHAR(12)) || ' - ' || DESCRICAO AS TEXTO FROM NIVEL_FUNCIONAL ORDER BY CODIGO");
    nivelFuncional.lookupKey = QStringLiteral("CODIGO");
    nivelFuncional.lookupShow = QStringLiteral("TEXTO");
    FieldDescription lei{QStringLiteral("NR_LEI"), QStringLiteral("LEI"), ControlKind::Text};
    lei.ufs = {QStringLiteral("PE")};
    lei.maxLength = 10;
    // The lookup key is the category's ID, not the CODIGOCATEGORIA the clerk sees; the visible
    // code serves for the text and the order.
    FieldDescription siope{QStringLiteral("CATEGORIA_PROF_SIOPE_ID"), QStringLiteral("Tipo de Categoria Profissional"),
                           ControlKind::Lookup};
    siope.lookupSql = QStringLiteral("SELECT ID, CODIGOCATEGORIA || ' - ' || DESCRICAOCATEGORIA AS TEXTO FROM "
                                     "TP_CATEGORIA_PROF_SIOPE ORDER BY CODIGOCATEGORIA");
    siope.lookupKey = QStringLiteral("ID");
    siope.lookupShow = QStringLiteral("TEXTO");

    // Court rows.
    FieldDescription cboTcm{QStringLiteral("CD_CBO_TCM"), QStringLiteral("CBO"), ControlKind::Lookup};
    cboTcm.lookupSql = QStringLiteral("SELECT CODIGO, NR_CBO || ' - ' || DESCRICAO AS TEXTO FROM CBO_TCM ORDER BY NR_CBO");
    cboTcm.lookupKey = QStringLiteral("CODIGO");
    cboTcm.lookupShow = QStringLiteral("TEXTO");
    cboTcm.ufs = {QStringLiteral("CE")};
    FieldDescription tipoTcm{QStringLiteral("TIPO_CARGO"), QStringLiteral("Tipo de Cargo"), ControlKind::Lookup};
    tipoTcm.lookupSql = QStringLiteral("SELECT CODIGO, CODIGO || ' - ' || DESCRICAO AS TEXTO FROM TCM_CE_TIPO_CARGO ORDER BY CODIGO");
    tipoTcm.lookupKey = QStringLiteral("CODIGO");
    tipoTcm.lookupShow = QStringLiteral("TEXTO");
    tipoTcm.ufs = {QStringLiteral("CE")};
    tipoTcm.objectName = QStringLiteral("edTIPO_CARGO_TCM");

    FieldDescription tipoPa{QStringLiteral("CD_TP_CARGOSSAGRES"), QStringLiteral("Tipo de Cargo"), ControlKind::Lookup};
    tipoPa.lookupSql = QStringLiteral("SELECT CODIGO, NUMERO || ' - ' || DESCRICAO AS TEXTO FROM CARGO_TIPO_SAGRESPA ORDER BY NUMERO");
    tipoPa.lookupKey = QStringLiteral("CODIGO");
    tipoPa.lookupShow = QStringLiteral("TEXTO");
    FieldDescription vagas{QStringLiteral("QTDE_VAGAS"), QStringLiteral("Quantidade de Vagas"), ControlKind::Number};
    FieldDescription ato{QStringLiteral("NUMERO_ATO"), QStringLiteral("Número do Ato"), ControlKind::Text};
    ato.maxLength = 10;
    FieldDescription dataAto{QStringLiteral("DTA_ATO"), QStringLiteral("Data do Ato"), ControlKind::Date};
    // The loop runs over pointers so that the four variables themselves change; a list of fields
    // by value would set the state on copies. It has to run before d.fields takes its own copies.
    for (auto* f : {&tipoPa, &vagas, &ato, &dataAto})
        f->ufs = {QStringLiteral("PA")};

    const QString lei51 = QStringLiteral("Dados da Lei");
    FieldDescription espec{QStringLiteral("ESPECIALIDADE_CARGO_TCEMA"), QStringLiteral("Especialidade*"), ControlKind::UpperText};
    FieldDescription req = list(
        QStringLiteral("REQUISITO_CARGO_TCEMA"), QStringLiteral("Requisitos*"),
        {QStringLiteral("Sem exigências"), QStringLiteral("Fundamental incompleto"), QStringLiteral("Fundamental completo"),
         QStringLiteral("Médio incompleto"), QStringLiteral("Médio completo"), QStringLiteral("Técnico incompleto"),
         QStringLiteral("Técnico completo"), QStringLiteral("Superior incompleto"), QStringLiteral("Superior completo"),
         QStringLiteral("Mestrado incompleto"), QStringLiteral("Mestrado completo"), QStringLiteral("Doutorado incompleto"),
         QStringLiteral("Doutorado completo")},
        0);
    FieldDescription chMa{QStringLiteral("CH_CARGO_TCEMA"), QStringLiteral("Carga Horária*"), ControlKind::Number};
    chMa.maxLength = 3;
    FieldDescription obs{QStringLiteral("OBS_CARGO_TCEMA"), QStringLiteral("Observação"), ControlKind::Text};
    FieldDescription ampla{QStringLiteral("VAGA_AMPLA_CARGO_TCEMA"), QStringLiteral("Vaga Ampla"), ControlKind::Number};
    FieldDescription defic{QStringLiteral("VAGA_DEFIC_CARGO_TCEMA"), QStringLiteral("Vaga Deficiente"), ControlKind::Number};
    FieldDescription cota{QStringLiteral("VAGA_COTA_CARGO_TCEMA"), QStringLiteral("Vaga Cota"), ControlKind::Number};
    FieldDescription normativo = list(QStringLiteral("TIP_NORMAT_CARGO_TCEMA"), QStringLiteral("Tipo Normativo"),
                                      {QStringLiteral("1- Lei"), QStringLiteral("2- Decreto"), QStringLiteral("3- Outros")}, 0);
    FieldDescription nrLei{QStringLiteral("NR_LEI_CARGO_TCEMA"), QStringLiteral("Nº Lei"), ControlKind::Number};
    FieldDescription anoLei{QStringLiteral("ANO_LEI_CARGO_TCEMA"), QStringLiteral("Ano Lei"), ControlKind::Number};
    anoLei.maxLength = 4;
    FieldDescription publicacao{QStringLiteral("DT_PUBLIC_CARGO_TCEMA"), QStringLiteral("Data da Publicação"), ControlKind::Date};
    FieldDescription meio{QStringLiteral("MEIO_PUBLIC_CARGO_TCEMA"), QStringLiteral("Meio de Publicação"), ControlKind::Text};
    // The first loop leaves out espec, req, chMa and obs, which stand outside the law group; the
    // second covers all twelve fields. A new field of this page belongs in the second loop, and in
    // the first only if it is part of the law data.
    for (auto* f : {&ampla, &defic, &cota, &normativo, &nrLei, &anoLei, &publicacao, &meio})
        f->group = lei51;
    for (auto* f : {&espec, &req, &chMa, &obs, &ampla, &defic, &cota, &normativo, &nrLei, &anoLei, &publicacao, &meio})
        f->ufs = {QStringLiteral("MA")};

    // The order here does not follow the declarations above: caged stands next to cbo. Page and
    // source number go in pairs, CE with 1, PA with 2 and MA with 3, and a field with a mixed pair
    // would show on one court's page while tied to another court's row.
    d.fields = {on(codigo, basicos), on(nome, basicos), on(ncargo, basicos), on(salario, basicos), on(cbo, basicos),
                on(caged, basicos), on(recebe, basicos), on(qtde, basicos), on(carreira, basicos), on(acumulacao, basicos),
                on(escolaridade, basicos), on(ch, basicos), on(ats, basicos), on(natureza, basicos), on(tce, basicos),
                on(tipoSagres, basicos), on(anexo27, basicos), on(nivelFuncional, basicos), on(lei, basicos),
                on(siope, kPaginaCargoSiope),
                on(cboTcm, kPaginaCargoCE, 1), on(tipoTcm, kPaginaCargoCE, 1),
                on(tipoPa, kPaginaCargoPA, 2), on(vagas, kPaginaCargoPA, 2), on(ato, kPaginaCargoPA, 2),
                on(dataAto, kPaginaCargoPA, 2),
                on(espec, kPaginaCargoMA, 3), on(req, kPaginaCargoMA, 3), on(chMa, kPaginaCargoMA, 3),
                on(obs, kPaginaCargoMA, 3), on(ampla, kPaginaCargoMA, 3), on(defic, kPaginaCargoMA, 3),
                on(cota, kPaginaCargoMA, 3), on(normativo, kPaginaCargoMA, 3), on(nrLei, kPaginaCargoMA, 3),
                on(anoLei, kPaginaCargoMA, 3), on(publicacao, kPaginaCargoMA, 3), on(meio, kPaginaCargoMA, 3)};
    d.focusOnNew = QStringLiteral("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(QStringLiteral("Cargo"));
    d.olderKeys = true;
    d.searchList = QStringLiteral("cdsFindCargo");
    d.width = 760;
    d.height = 620;
    return d;
}

} // namespace registers
