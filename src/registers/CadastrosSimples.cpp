/*
 * Describes three small registers (careers, classes and functional levels) as data for a common
 * form. Each function fills a new RegisterDescription: one source with its list query and key,
 * then the fields in form order, then focus and window size. Nothing is read from the database
 * here; the SQL is only text carried by the result. Column names recur in the query, the list
 * columns, the fields and the focus settings, and must agree among them.
 */
#include "registers/CadastrosSimples.h"

namespace registers {

// The fullest of the three: besides code and name it has an organ field with its own search, the
// older delete texts and two ways to search for a career.
RegisterDescription descricaoCarreira()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmCarreira");
    d.caption = QStringLiteral("Cadastro de Carreiras");
    d.nomeform = QStringLiteral("FRMCARREIRA");
    SourceDescription s;
    s.dataset = QStringLiteral("tblCarreira");
    // The query takes all columns because the form also edits CD_ORGAO, which the two list columns
    // below do not show.
    s.listSql = QStringLiteral("SELECT * FROM CARREIRA ORDER BY NOME");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("NOME"), QStringLiteral("Descrição")}};
    s.formCheck = true;
    // The saved career stays current where it was added, at the end, until the list is read again.
    s.rereadAfterInsert = false;
    // s must be complete by this line; a later change to it would not reach d.
    d.sources = {s};
    FieldDescription codigo{QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::Number};
    // Nine digits reach 999999999, which still fits a signed 32-bit integer; ten digits could pass
    // its limit of 2147483647.
    codigo.maxLength = 9;
    FieldDescription nome{QStringLiteral("NOME"), QStringLiteral("Descrição*"), ControlKind::UpperText};
    FieldDescription orgao{QStringLiteral("CD_ORGAO"), QStringLiteral("Órgão (Use F2 para pesquisar)"), ControlKind::Code};
    orgao.searchList = QStringLiteral("cdsFindOrgao");
    // Finds the name that belongs to a code: :CODIGO stands for the value of CD_ORGAO, and the
    // query gives back the single column NOME.
    orgao.nameSql = QStringLiteral("SELECT NOME FROM ORGAO WHERE CODIGO = :CODIGO");
    d.fields = {codigo, nome, orgao};
    // Both modes start at the name and pass over the code, which comes first in the form.
    d.focusOnNew = d.focusOnEdit = QStringLiteral("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(QStringLiteral("Carreira"));
    d.olderKeys = true;
    // The button opens the career search; the F3 key, the older search dialog.
    d.searchList = QStringLiteral("cdsFindCarreira");
    d.f3TabSearch = QStringLiteral("tblCarreira");
    d.width = 560;
    d.height = 420;
    return d;
}

RegisterDescription descricaoClasses()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmClasses");
    d.caption = QStringLiteral("Cadastro de Classes");
    SourceDescription s;
    s.dataset = QStringLiteral("tblClasses");
    // CD_CARGO comes with the row through the asterisk, although the list shows only code and
    // name.
    s.listSql = QStringLiteral("select * from classes");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("NOME"), QStringLiteral("Descrição")}};
    s.formCheck = true;
    d.sources = {s};
    FieldDescription codigo{QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::Number};
    // Codes here stop at four digits, so 9999 is the highest, against nine digits in the other two
    // registers.
    codigo.maxLength = 4;
    FieldDescription nome{QStringLiteral("NOME"), QStringLiteral("Descrição*"), ControlKind::UpperText};
    FieldDescription cargo{QStringLiteral("CD_CARGO"), QStringLiteral("Cargo (Pressione F2 para pesquisar)"), ControlKind::Code};
    cargo.searchList = QStringLiteral("cdsFindCargo");
    // Works as the organ lookup of the careers does, but on CARGOS.
    cargo.nameSql = QStringLiteral("SELECT NOME FROM CARGOS WHERE CODIGO = :CODIGO");
    d.fields = {codigo, nome, cargo};
    d.focusOnNew = d.focusOnEdit = QStringLiteral("NOME");
    d.width = 560;
    d.height = 420;
    return d;
}

// The text column of this table is DESCRICAO, not NOME as in the other two, so the list, the field
// and the focus all name it that way. It has no code field that points to another table, and so no
// search list or name query.
RegisterDescription descricaoNivelFuncional()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmNivelFuncional");
    d.caption = QStringLiteral("Cadastro de Nível Funcional");
    d.nomeform = QStringLiteral("FRMNIVELFUNCIONAL");
    d.codigoform = kCodigoCargos;
    SourceDescription s;
    s.dataset = QStringLiteral("IBQNivelFuncional");
    s.listSql = QStringLiteral("select * from NIVEL_FUNCIONAL ORDER BY CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}};
    s.formCheck = true;
    d.sources = {s};
    FieldDescription codigo{QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::Number};
    codigo.maxLength = 9;
    FieldDescription descricao{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), ControlKind::UpperText};
    d.fields = {codigo, descricao};
    d.focusOnNew = d.focusOnEdit = QStringLiteral("DESCRICAO");
    d.width = 520;
    d.height = 400;
    return d;
}

} // namespace registers
