/*
 * Describes the registers for the social security bands, the family allowance and the income tax
 * tables, and keeps the contribution ceiling consistent between the band table and the bonds. The
 * descriptions are built from small field helpers, so month and year of validity are stored in one
 * form: two and four characters. The ceiling queries rely on that form, because they find the
 * latest version by comparing year and month joined as text. The updates run in the caller's
 * transaction and do not commit.
 */
#include "registers/TabelasImpostos.h"

namespace registers {

QStringList mesesVigencia(bool novembroSemEspacos)
{
    // The two digits in front are what mesTabela stores, so they must stay first in each item. The
    // two spellings of November both store "11" and differ only in what is shown.
    return {QStringLiteral("01 - Janeiro"),  QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
            QStringLiteral("04 - Abril"),    QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),    QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
            QStringLiteral("10 - Outubro"),
            novembroSemEspacos ? QStringLiteral("11-Novembro") : QStringLiteral("11 - Novembro"),
            QStringLiteral("12 - Dezembro")};
}

std::int64_t copiarTetoDaVersao(db::Transaction& tx, const QString& ano, const QString& mes, const db::Value& teto)
{
    // A null ceiling leaves the version as it is; running the update with it would erase the
    // TETOMAX its rows already have.
    if (teto.isNull())
        return 0;
    // Reaches every row of the version, so its bands end up with one ceiling. `ano` and `mes` must
    // have the stored form, such as "2024" and "03", or no row matches.
    return tx.execute(QStringLiteral("UPDATE INSS_DESC_PREV SET TETOMAX = :TETO "
                                     "WHERE ANO_VIRG = :ANO AND MES_VIRG = :MES"),
                      {{QStringLiteral("TETO"), teto}, {QStringLiteral("ANO"), db::Value(ano)},
                       {QStringLiteral("MES"), db::Value(mes)}});
}

db::Value tetoMaximoVigente(db::Transaction& tx)
{
    // The newest version is the largest year and month text: "202401" beats "202312", which would
    // fail with the month in front or without its zero. It is not compared with today, so a
    // version entered ahead of time already counts. MAX skips null ceilings, so the result is null
    // only if no row of that version has one, or the table is empty.
    return db::scalar(tx, QStringLiteral("SELECT MAX(TETOMAX) FROM INSS_DESC_PREV WHERE ANO_VIRG || MES_VIRG = "
                                         "(SELECT MAX(ANO_VIRG || MES_VIRG) FROM INSS_DESC_PREV)"));
}

std::int64_t copiarTetoMaximoVinculos(db::Transaction& tx)
{
    // Read through the same transaction, so a ceiling just written by copiarTetoDaVersao is seen
    // here before it is committed.
    const db::Value teto = tetoMaximoVigente(tx);
    // Without a ceiling in the newest version the bonds keep their INSS_OUTRO; an older version's
    // ceiling is not used instead.
    if (teto.isNull())
        return 0;
    // Overwrites whatever INSS_OUTRO held on the bonds marked 'S'; the others are not touched.
    return tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET INSS_OUTRO = :TETO WHERE INO_TETO_MAX = 'S'"),
                      {{QStringLiteral("TETO"), teto}});
}

namespace {

FieldDescription campoTabela(const QString& field, const QString& caption, ControlKind kind, int source = 0,
                       const QString& page = {})
{
    // The remaining members keep their defaults. Source and page are set by name because
    // objectName lies between them in the struct and must stay empty for the default control name.
    FieldDescription f{field, caption, kind};
    f.source = source;
    f.page = page;
    return f;
}

FieldDescription mesTabela(const QString& caption, bool novembroSemEspacos, int source = 0, const QString& page = {})
{
    FieldDescription f = campoTabela(QStringLiteral("MES_VIRG"), caption, ControlKind::List, source, page);
    f.items = mesesVigencia(novembroSemEspacos);
    // Works only while `values` stays empty, since storedValue prefers those. "03 - Março" then
    // writes "03", and a stored "03" selects that item again; a stored "3" matches none and shows
    // no choice.
    f.storeChars = 2;
    return f;
}

FieldDescription anoTabela(const QString& caption, int source = 0, const QString& page = {})
{
    FieldDescription f = campoTabela(QStringLiteral("ANO_VIRG"), caption, ControlKind::Number, source, page);
    // This caps the length but does not demand four digits. The text comparison of versions needs
    // full years.
    f.maxLength = 4;
    return f;
}

void comunsTabela(RegisterDescription& d)
{
    // Deleting in these registers happens at once, without a question, so the default
    // deleteQuestion is not used.
    d.askDelete = false;
    d.olderKeys = true;
}

} // namespace

RegisterDescription descricaoDescPrev()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFormDescPrev");
    d.caption = QStringLiteral("Tabela INSS - Desconto Previdenciário");
    d.nomeform = QStringLiteral("DESCPREV");
    // Takes effect when the command that opens the form brings no permission code of its own.
    d.codigoform = QStringLiteral("T2369009");
    SourceDescription s;
    s.dataset = QStringLiteral("tblDescPrev");
    s.listSql = QStringLiteral("SELECT * FROM INSS_DESC_PREV ORDER BY CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                 {QStringLiteral("MINIMO"), QStringLiteral("Salário Mínimo")},
                 {QStringLiteral("MAXIMO"), QStringLiteral("Salário Máximo")},
                 {QStringLiteral("SERV_PERC"), QStringLiteral("Servidor")},
                 {QStringLiteral("PATR_PERC"), QStringLiteral("Patronal")},
                 {QStringLiteral("TETOMAX"), QStringLiteral("Teto Máximo")},
                 {QStringLiteral("MES_VIRG"), QStringLiteral("Mês")},
                 {QStringLiteral("ANO_VIRG"), QStringLiteral("Ano")}};
    s.formCheck = true;
    // The new row is then found by position: the list is ordered by CODIGO, so the last row is the
    // one with the highest code. Changing the order in listSql would break that.
    s.rereadAfterInsert = false;    // the form reads the list again and goes to its last row
    d.sources = {s};
    // Percentages such as PATR_PERC use the Money kind because they may have decimals; Number
    // takes digits only and could not accept "7,5".
    d.fields = {campoTabela(QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::ReadOnly),
                campoTabela(QStringLiteral("MINIMO"), QStringLiteral("Salário Mínimo*"), ControlKind::Money),
                campoTabela(QStringLiteral("MAXIMO"), QStringLiteral("Salário Máximo*"), ControlKind::Money),
                mesTabela(QStringLiteral("Mês de Vigência*"), false),
                anoTabela(QStringLiteral("Ano de Vigência*")),
                campoTabela(QStringLiteral("PATR_PERC"), QStringLiteral("Patronal*"), ControlKind::Money),
                campoTabela(QStringLiteral("SERV_PERC"), QStringLiteral("Servidor*"), ControlKind::Money),
                campoTabela(QStringLiteral("TETOMAX"), QStringLiteral("Teto Máximo"), ControlKind::Money)};
    // CODIGO comes first in the layout but is read-only, so New puts the cursor on the first field
    // that can be typed.
    d.focusOnNew = QStringLiteral("MINIMO");
    comunsTabela(d);
    return d;
}

RegisterDescription descricaoSalFam()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFormSalFam");
    d.caption = QStringLiteral("Tabela INSS - Salário Família");
    d.nomeform = QStringLiteral("SALFAM");
    d.codigoform = QStringLiteral("T2369010");
    SourceDescription s;
    s.dataset = QStringLiteral("TblSalFam");
    s.listSql = QStringLiteral("SELECT * FROM INSS_SAL_FAMILIA ORDER BY CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                 {QStringLiteral("MINIMO"), QStringLiteral("Salário Mínimo")},
                 {QStringLiteral("MAXIMO"), QStringLiteral("Salário Máximo")},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor")},
                 {QStringLiteral("IDADE_MAX"), QStringLiteral("Idade Máxima")},
                 {QStringLiteral("MES_VIRG"), QStringLiteral("Mês")},
                 {QStringLiteral("ANO_VIRG"), QStringLiteral("Ano")}};
    s.formCheck = true;
    s.rereadAfterInsert = false;
    d.sources = {s};
    // Same layout as the band table above, except that the month list uses "11-Novembro" and the
    // age is a whole number, hence the Number kind.
    d.fields = {campoTabela(QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::ReadOnly),
                campoTabela(QStringLiteral("MINIMO"), QStringLiteral("Salário Mínimo*"), ControlKind::Money),
                campoTabela(QStringLiteral("MAXIMO"), QStringLiteral("Salário Máximo*"), ControlKind::Money),
                mesTabela(QStringLiteral("Mês de Vigência*"), true),
                anoTabela(QStringLiteral("Ano de Vigência*")),
                campoTabela(QStringLiteral("VALOR"), QStringLiteral("Valor*"), ControlKind::Money),
                campoTabela(QStringLiteral("IDADE_MAX"), QStringLiteral("Idade Máxima*"), ControlKind::Number)};
    d.focusOnNew = QStringLiteral("MINIMO");
    comunsTabela(d);
    return d;
}

RegisterDescription descricaoIRRF()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmIRRF");
    d.caption = QStringLiteral("Tabela do Imposto de Renda");
    d.nomeform = QStringLiteral("IRRF");
    d.codigoform = QStringLiteral("T2369011");
    SourceDescription versoes;
    // The index ties a source to its fields and pages: source() searches for this number, not for
    // the position in the vector. It must agree with the source numbers given in `pages` and
    // `fields` below.
    versoes.index = 0;
    versoes.dataset = QStringLiteral("TblIRRF");
    // Oldest validity first, so the newest version is the last row.
    versoes.listSql = QStringLiteral("SELECT * FROM PIRRF ORDER BY ANO_VIRG || MES_VIRG");
    versoes.keys = {QStringLiteral("COD_TAB")};
    versoes.columns = {{QStringLiteral("COD_TAB"), QStringLiteral("Código")},
                       {QStringLiteral("ANO_VIRG"), QStringLiteral("Ano")},
                       {QStringLiteral("MES_VIRG"), QStringLiteral("Mês")},
                       {QStringLiteral("DED_DEP"), QStringLiteral("Ded. p/dependente")},
                       {QStringLiteral("DEP_APON"), QStringLiteral("Ded. Aposentado")}};
    versoes.page = kPaginaTabelasIRRF;
    versoes.formCheck = true;
    versoes.rereadAfterInsert = false;
    SourceDescription itens;
    itens.index = 1;
    itens.dataset = QStringLiteral("TblItens_IRRF");
    // The key is not among the grid's columns, yet the dataset has to supply it, because the saved
    // row is found again by it.
    itens.keys = {QStringLiteral("CODIGO")};
    itens.columns = {{QStringLiteral("VALOR_MIN"), QStringLiteral("Salário Mínimo")},
                     {QStringLiteral("VALOR_MAX"), QStringLiteral("Salário Máximo")},
                     {QStringLiteral("ALIQUOTA"), QStringLiteral("Alíquota")},
                     {QStringLiteral("DEDUCAO"), QStringLiteral("Dedução")}};
    itens.page = kPaginaItensIRRF;
    itens.formCheck = true;
    itens.rereadAfterInsert = false;
    itens.openOnStart = false;      // the bands of the current version, read when the page opens
    // The monthly reduction of the tax, in versions of its own by validity.
    SourceDescription reducao;
    reducao.index = 2;
    reducao.dataset = QStringLiteral("TblIRRF_Reducao");
    // CODIGO settles the order of rows that share the same year and month.
    reducao.listSql = QStringLiteral("SELECT * FROM IRRF_REDUCAO ORDER BY ANO_VIRG || MES_VIRG, CODIGO");
    reducao.keys = {QStringLiteral("CODIGO")};
    reducao.columns = {{QStringLiteral("ANO_VIRG"), QStringLiteral("Ano")},
                       {QStringLiteral("MES_VIRG"), QStringLiteral("Mês")},
                       {QStringLiteral("LIMITE_ISENCAO"), QStringLiteral("Isento até")},
                       {QStringLiteral("REDUCAO_MAXIMA"), QStringLiteral("Redução máxima")},
                       {QStringLiteral("PARCELA_FIXA"), QStringLiteral("Parcela fixa")},
                       {QStringLiteral("PERC_RENDIMENTO"), QStringLiteral("% do rendimento")},
                       {QStringLiteral("LIMITE_SUPERIOR"), QStringLiteral("Reduz até")}};
    reducao.page = kPaginaReducaoIRRF;
    reducao.formCheck = true;
    reducao.rereadAfterInsert = false;
    d.sources = {versoes, itens, reducao};
    // Pages are linked to sources and fields by caption text, so the same constants are used
    // throughout. The number is the source the buttons act on: with the second page in front, New
    // and Delete work on the bands and not on the versions. The empty lists show the pages for
    // every state.
    d.pages = {{kPaginaTabelasIRRF, 0, {}}, {kPaginaItensIRRF, 1, {}}, {kPaginaReducaoIRRF, 2, {}}};
    // ANO_VIRG and MES_VIRG appear twice, for sources 0 and 2, so a lookup must name the source:
    // field("ANO_VIRG") finds the one on the versions page, field("ANO_VIRG", 2) the one for the
    // reduction.
    d.fields = {anoTabela(QStringLiteral("Ano Vig.*"), 0, kPaginaTabelasIRRF),
                mesTabela(QStringLiteral("Mês Vig.*"), false, 0, kPaginaTabelasIRRF),
                campoTabela(QStringLiteral("VALOR_MIN"), QStringLiteral("Salário Mínimo*"), ControlKind::Money, 1,
                      kPaginaItensIRRF),
                campoTabela(QStringLiteral("VALOR_MAX"), QStringLiteral("Salário Máximo*"), ControlKind::Money, 1,
                      kPaginaItensIRRF),
                campoTabela(QStringLiteral("ALIQUOTA"), QStringLiteral("Alíquota*"), ControlKind::Money, 1,
                      kPaginaItensIRRF),
                campoTabela(QStringLiteral("DEDUCAO"), QStringLiteral("Dedução*"), ControlKind::Money, 1,
                      kPaginaItensIRRF),
                anoTabela(QStringLiteral("Ano Vig.*"), 2, kPaginaReducaoIRRF),
                mesTabela(QStringLiteral("Mês Vig.*"), false, 2, kPaginaReducaoIRRF),
                campoTabela(QStringLiteral("LIMITE_ISENCAO"), QStringLiteral("Rendimento com imposto zerado até*"),
                            ControlKind::Money, 2, kPaginaReducaoIRRF),
                campoTabela(QStringLiteral("REDUCAO_MAXIMA"), QStringLiteral("Redução máxima*"), ControlKind::Money, 2,
                            kPaginaReducaoIRRF),
                campoTabela(QStringLiteral("PARCELA_FIXA"), QStringLiteral("Parcela fixa da redução*"),
                            ControlKind::Money, 2, kPaginaReducaoIRRF),
                campoTabela(QStringLiteral("PERC_RENDIMENTO"), QStringLiteral("% do rendimento subtraído*"),
                            ControlKind::Money, 2, kPaginaReducaoIRRF),
                campoTabela(QStringLiteral("LIMITE_SUPERIOR"), QStringLiteral("Rendimento com redução até*"),
                            ControlKind::Money, 2, kPaginaReducaoIRRF)};
    // No focusOnNew is set here, so New falls back to the first input.
    comunsTabela(d);
    return d;
}

} // namespace registers
