// The controls of the second employee register as data: the person (source
// 0), the bond (source 1) and the CE court record (source 2). Each bond
// group names the sub-tab TFrmFuncionarios moves it to.

#include "data/AgenciaConta.h"
#include "data/Nacionalidades.h"
#include "employees/forms/TFrmFuncionarios.h"
#include "employees/forms/TfFuncionaDescricao.h"
#include "employees/forms/CodigoDesligamento.h"

namespace employees::forms {

namespace {
namespace funcionarios_desc {

using registers::ControlKind;
using registers::FieldDescription;

const QString kPaginaPessoa = QStringLiteral("Dados Pessoais");
const QString kPaginaVinculos = QStringLiteral("Vínculos dos funcionários");

// The base builder: lista() and codigo() call it and then add their own parts, so a rule placed
// here reaches every field built in this unit. Without a kind the control is UpperText, which is
// why names, streets and document numbers below pass none.
FieldDescription campo(int source, const QString& group, const char* field, const QString& caption,
                       ControlKind kind = ControlKind::UpperText)
{
    FieldDescription f;
    f.field = QString::fromLatin1(field);
    f.caption = caption;
    f.kind = kind;
    f.source = source;
    f.group = group;
    // The page follows from the source alone. Source 0 is the person and goes to the person page;
    // every other number lands on the bond page, since the court record and the SAGRES-PA record
    // belong to a bond.
    f.page = source == 0 ? kPaginaPessoa : kPaginaVinculos;
    // Only the court record is tied to a state here. For the other sources ufs stays empty, and a
    // field that exists in certain states gets its list from the caller, as with porEstados below.
    if (source == 2)
        f.ufs = {QStringLiteral("CE")};
    return f;
}

// Items and values are parallel lists: position n of one belongs to position n of the other.
// Nothing here compares their lengths or order, so both must be edited together. For SEXO,
// "Feminino" at position 1 stores "F", also at position 1.
FieldDescription lista(int source, const QString& group, const char* field, const QString& caption, QStringList items,
                       QStringList values)
{
    FieldDescription f = campo(source, group, field, caption, ControlKind::List);
    f.items = std::move(items);
    f.values = std::move(values);
    return f;
}

// A code typed by hand or picked from a search list, with its name shown beside it. The queries
// passed in this unit share one shape: a parameter called :CODIGO and a result column called NOME,
// even where the table names its columns differently. Keep both names when adding one. key is the
// column taken from the search list and needs changing when the code is not in CODIGO.
FieldDescription codigo(int source, const QString& group, const char* field, const QString& caption,
                        const char* searchList, const QString& nameSql, const char* key = "CODIGO")
{
    FieldDescription f = campo(source, group, field, caption, ControlKind::Code);
    f.searchList = QString::fromLatin1(searchList);
    f.searchKey = QString::fromLatin1(key);
    f.nameSql = nameSql;
    return f;
}

// The table name is pasted into the text because SQL cannot bind an identifier; the code itself
// stays a bound parameter. Callers pass literals such as CARGOS or SETOR, and the table must have
// both CODIGO and NOME.
QString nomeDe(const char* table)
{
    return QStringLiteral("SELECT NOME FROM %1 WHERE CODIGO = :CODIGO").arg(QString::fromLatin1(table));
}

// "1 - Branca" ... : the items and the leading numbers as values.
QStringList valoresIniciais(const QStringList& items)
{
    // The stored value is whatever stands before the first space, so "05 - Ensino Fundamental"
    // gives "05" with its zero kept. The caption is therefore part of the storage format:
    // renumbering an item changes what is saved. An item without a space would be returned whole,
    // which is why "A-Ato" goes through letras() instead.
    QStringList v;
    for (const QString& i : items)
        v << i.section(QLatin1Char(' '), 0, 0);
    return v;
}

// FIRST 1 keeps the answer to one row when several towns share a code. COD_UF is wrapped in
// COALESCE because joining a null would make the whole text null; a town without a state shows as
// its name and a bare dash. The parameter is still :CODIGO although the column is COD_IBGE, to fit
// codigo().
const QString kMunicipio = QStringLiteral(
    "SELECT FIRST 1 NOME_MUNICIPIO || '-' || COALESCE(COD_UF, '') AS NOME FROM MUNICIPIO WHERE COD_IBGE = :CODIGO");

// Only the first letter of each item is stored, through letras(): A, D, P or C. The rest of the
// text can be reworded, but the letter must stay and must be unique within the list.
const QStringList kTiposAto = {QStringLiteral("A-Ato"), QStringLiteral("D-Decreto"), QStringLiteral("P-Portaria"),
                               QStringLiteral("C-Contrato")};
// Shared by the MA legislation group and by the CE appointment and re-entry groups. The letter is
// not always the initial of the name: "J-Decisão Judicial" stores J and "G-CLT" stores G.
const QStringList kTiposAmparo = {QStringLiteral("J-Decisão Judicial"), QStringLiteral("M-Lei Municipal"),
                                  QStringLiteral("E-Lei Estadual"),     QStringLiteral("F-Lei Federal"),
                                  QStringLiteral("G-CLT"),              QStringLiteral("C-Constituição Federal")};

QStringList letras(const QStringList& items)
{
    QStringList v;
    for (const QString& i : items)
        v << i.trimmed().left(1);
    return v;
}

} // namespace funcionarios_desc
} // namespace

// Builds a fresh description on each call and returns it by value, so a caller may change its copy
// freely. Sources come first, then pages and new-record defaults, then the fields, which refer to
// a source by its number.
registers::RegisterDescription descricaoFuncionarios()
{
    using namespace funcionarios_desc;
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TFrmFuncionarios");
    d.caption = QStringLiteral("Cadastro de Funcionários");
    d.codigoform = QStringLiteral("P7820030");
    d.width = 1180;
    d.height = 780;

    registers::SourceDescription pessoa;
    pessoa.index = 0;
    pessoa.dataset = QStringLiteral("TblFuncionario");
    // The person's MATRICULA is the person's number, not a bond's registration. Bonds point to it
    // through CD_FUNCIONA, as the join in vinculosENomes shows, and carry a MATRICULA of their
    // own.
    pessoa.keys = {QStringLiteral("MATRICULA")};
    pessoa.openOnStart = false;
    // Set on the person alone; the other four sources keep the default of SourceDescription.
    pessoa.formCheck = true;
    pessoa.rereadAfterInsert = false;
    registers::SourceDescription vinculo;
    vinculo.index = 1;
    vinculo.dataset = QStringLiteral("tblVincFunc");
    // The bond row is identified by CODIGO, although the number the user sees and other bonds
    // refer to is its MATRICULA. Do not swap one for the other when locating a row.
    vinculo.keys = {QStringLiteral("CODIGO")};
    vinculo.openOnStart = false;
    vinculo.rereadAfterInsert = false;
    registers::SourceDescription tcm;
    tcm.index = 2;
    // From here on the sources declare no keys: the court record, the benefit row and the
    // SAGRES-PA record accompany a bond and are not registers that the user browses on their own.
    tcm.dataset = QStringLiteral("TblFunc_TCM_CE");
    tcm.openOnStart = false;
    tcm.rereadAfterInsert = false;
    registers::SourceDescription beneficio;
    beneficio.index = 3;
    beneficio.dataset = QStringLiteral("IBQBeneficioRPPS");
    beneficio.openOnStart = false;
    beneficio.rereadAfterInsert = false;
    registers::SourceDescription sagresPa;
    sagresPa.index = 4;
    // The prefix before the dot names the data module that owns this dataset; the four datasets
    // above are given by their bare names.
    sagresPa.dataset = QStringLiteral("TdmSagres.IBQVINC_FUNC_SAGRESPA");
    sagresPa.openOnStart = false;
    sagresPa.rereadAfterInsert = false;
    // Listed in index order, 0 to 4. Fields hold these numbers, and campo() also decides page and
    // state from them, so renumbering a source means changing the field calls and campo() as well.
    d.sources = {pessoa, vinculo, tcm, beneficio, sagresPa};
    // Two pages for five sources: the page entries name source 0 and source 1, while the fields of
    // sources 2, 3 and 4 share the bond page.
    d.pages = {{kPaginaPessoa, 0, {}}, {kPaginaVinculos, 1, {}}};
    // A new person starts with today's date as DATAREG, whose control is read-only and so cannot
    // be typed, and with "N" in ALVARA_16ANOS so that the check box starts from a definite value.
    d.onNew = {{QStringLiteral("DATAREG"), registers::kToday, 0}, {QStringLiteral("ALVARA_16ANOS"), QStringLiteral("N"), 0}};
    // The code comes first on the page but is read-only, so the cursor goes to the first field
    // that accepts typing.
    d.focusOnNew = QStringLiteral("NOME");
    d.focusOnEdit = QStringLiteral("NOME");

    // A reference, not a copy: the pushes below, the lambda porEstados and
    // adicionarCamposBeneficio all append to d.fields through it.
    auto& f = d.fields;
    // ---- the person
    const QString bas = QStringLiteral(" Dados Básicos (Use F2 para pesquisar a Cidade de Nascimento do Funcionário) ");
    const QString end = QStringLiteral("Endereçamento (Use F2 para pesquisar a Cidade de Residência)");
    const QString doc = QStringLiteral(" Dados da Carteira de Identidade ");
    const QString out = QStringLiteral(" CPF ");
    f.push_back(campo(0, bas, "MATRICULA", QStringLiteral("Código"), ControlKind::ReadOnly));
    f.push_back(campo(0, bas, "NOME", QStringLiteral("Nome")));
    f.push_back(campo(0, bas, "DATANASC", QStringLiteral("Data Nasc."), ControlKind::Date));
    f.push_back(lista(0, bas, "SEXO", QStringLiteral("Sexo"), {QStringLiteral("Masculino"), QStringLiteral("Feminino")},
                      {QStringLiteral("M"), QStringLiteral("F")}));
    // The shown and the stored nationalities come from two functions of the same unit and are
    // matched by position, so an entry added to one needs its partner at the same place in the
    // other.
    f.push_back(lista(0, bas, "NACIONALIDADE", QStringLiteral("Nacionalidade"), data::nacionalidadesExibidas(),
                      data::nacionalidadesGravadas()));
    // The letters are written out because they cannot be taken from the captions: "Solteiro(a)"
    // and "Separado Judicialmente" both start with S, so the second stores J, and "União Estável"
    // stores E.
    f.push_back(lista(0, bas, "ESTADO_CIVIL", QStringLiteral("Estado Civil"),
                      {QStringLiteral("Solteiro(a)"), QStringLiteral("Casado(a)"), QStringLiteral("Viúvo(a)"),
                       QStringLiteral("Separado Judicialmente"), QStringLiteral("Divorciado(a)"),
                       QStringLiteral("União Estável")},
                      {QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("V"), QStringLiteral("J"),
                       QStringLiteral("D"), QStringLiteral("E")}));
    const QStringList capacidades = {QStringLiteral("1 CAPAZ"), QStringLiteral("2 INCAPAZ"), QStringLiteral("3 INTERDITO"),
                                     QStringLiteral("4 RELATIVAMENTE INCAPAZ")};
    // The same list serves as items and values, so the whole text is saved, for example "2
    // INCAPAZ". Rewording an item would leave rows saved earlier without a matching choice.
    f.push_back(lista(0, bas, "CAPCIVIL", QStringLiteral("Capacidade Civil"), capacidades, capacidades));
    const QStringList graus = {QStringLiteral("01 - Analfabeto"), QStringLiteral("02 - Ensino Infantil Incompleto"),
                               QStringLiteral("03 - Ensino Fundamental Incompleto até 4ª Série"),
                               QStringLiteral("04 - Ensino Fundamental Incompleto até 8ª Série"),
                               QStringLiteral("05 - Ensino Fundamental"), QStringLiteral("06 - Ensino Médio Incompleto"),
                               QStringLiteral("07 - Ensino Médio"), QStringLiteral("08 - Superior Incompleto"),
                               QStringLiteral("09 - Superior Completo"), QStringLiteral("10 - Mestrado Completo"),
                               QStringLiteral("11 - Doutorado Completo")};
    f.push_back(lista(0, bas, "GRAU_INSTRUCAO", QStringLiteral("Grau de Instrução"), graus, valoresIniciais(graus)));
    // The search list is read by COD_IBGE instead of the default CODIGO, because kMunicipio looks
    // the name up by that column. The two must agree or the picked code would find no town.
    f.push_back(codigo(0, bas, "CD_NATURALIDADE", QStringLiteral("Naturalidade"), "cdsFindMunicipio", kMunicipio,
                       "COD_IBGE"));
    // "6 - Não Informado" stores nothing: the RAIS file writes "9" for an empty race.
    const QStringList racas = {QStringLiteral("1 - Branca"), QStringLiteral("2 - Preta"), QStringLiteral("3 - Amarela"),
                               QStringLiteral("4 - Parda"), QStringLiteral("5 - Indígena"),
                               QStringLiteral("6 - Não Informado")};
    // Values are given by hand because valoresIniciais() would store "6" for the last item.
    f.push_back(lista(0, bas, "RACA_COR", QStringLiteral("Raça/Cor"), racas,
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("5"), QString()}));
    const QStringList religioes = {QStringLiteral("1 - Católica"), QStringLiteral("2 - Evangélica"),
                                   QStringLiteral("3 - Espírita"), QStringLiteral("4 - Afro-brasileira"),
                                   QStringLiteral("5 - Sem religião"), QStringLiteral("6 - Não declarada"),
                                   QStringLiteral("7 - Outros")};
    f.push_back(lista(0, bas, "RELIGIAO_CULTO", QStringLiteral("Religião"), religioes, valoresIniciais(religioes)));
    f.push_back(campo(0, bas, "RELIGIAO_CULTO_OUTRO", QStringLiteral("Outra Religião")));
    f.push_back(campo(0, bas, "CID_NASC_ESTRANGEIRO", QStringLiteral("Cidade de Nascimento")));
    f.push_back(campo(0, bas, "PAIS_ESTRANGEIRO", QStringLiteral("País de Nascimento")));
    // The control shows NOME and saves ID. Both columns must stay in the query under the names
    // given in lookupKey and lookupShow.
    FieldDescription curso = campo(0, bas, "ID_CURSO", QStringLiteral("Curso"), ControlKind::Lookup);
    curso.lookupSql = QStringLiteral("SELECT ID, NOME FROM CURSO ORDER BY NOME");
    curso.lookupKey = QStringLiteral("ID");
    curso.lookupShow = QStringLiteral("NOME");
    f.push_back(curso);
    // Starts as a copy of the course field, keeping its group, kind, key and shown column; only
    // the column, the caption and the query are replaced. The new query must therefore also return
    // ID and NOME. The course was pushed before this, so the changes do not reach it.
    FieldDescription espec = curso;
    espec.field = QStringLiteral("ID_ESPECIALIZACAO");
    espec.caption = QStringLiteral("Especialização");
    espec.lookupSql = QStringLiteral("SELECT ID, NOME FROM ESPECIALIZACAO ORDER BY NOME");
    f.push_back(espec);
    f.push_back(campo(0, bas, "ALVARA_16ANOS", QStringLiteral("Alvará p/ menor de 16 anos"), ControlKind::Check));
    f.push_back(campo(0, bas, "MAE", QStringLiteral("Mãe")));
    f.push_back(campo(0, bas, "PAI", QStringLiteral("Pai")));
    f.push_back(campo(0, bas, "DATAREG", QStringLiteral("Data do Cadastro"), ControlKind::ReadOnly));

    f.push_back(campo(0, end, "RUA", QStringLiteral("Rua")));
    f.push_back(campo(0, end, "NRUA", QStringLiteral("Número")));
    f.push_back(campo(0, end, "COMPLEMENTO", QStringLiteral("Complemento")));
    f.push_back(campo(0, end, "BAIRRO", QStringLiteral("Bairro")));
    FieldDescription cep = campo(0, end, "CEP", QStringLiteral("CEP"), ControlKind::Masked);
    // In Qt mask syntax a 0 is an optional digit, and the character after the semicolon fills the
    // empty places. A postal code left blank or half typed is thus not refused by the mask itself.
    cep.mask = QStringLiteral("00000-000;_");
    f.push_back(cep);
    FieldDescription tel1 = campo(0, end, "TELEFONE1", QStringLiteral("Telefone Residencial"), ControlKind::Masked);
    // Ten digit places, two for the area code and eight for the number. TELEFONE2 is copied from
    // this field and takes the same mask.
    tel1.mask = QStringLiteral("(00)0000-0000;_");
    f.push_back(tel1);
    FieldDescription tel2 = tel1;
    tel2.field = QStringLiteral("TELEFONE2");
    tel2.caption = QStringLiteral("Telefone Comercial");
    f.push_back(tel2);
    f.push_back(codigo(0, end, "COD_IBGE", QStringLiteral("Município"), "cdsFindMunicipio", kMunicipio, "COD_IBGE"));
    const QStringList imoveis = {QStringLiteral("1 - Próprio"), QStringLiteral("2 - Alugado"), QStringLiteral("3 - Cedido"),
                                 QStringLiteral("4 - Outra condição")};
    f.push_back(lista(0, end, "SIT_IMOVEL", QStringLiteral("Imóvel"), imoveis, valoresIniciais(imoveis)));
    // Asks for Text explicitly, since the UpperText default of campo() is meant for names and
    // addresses, not for an e-mail.
    f.push_back(campo(0, end, "EMAIL", QStringLiteral("E-mail"), ControlKind::Text));

    const QString conj = QStringLiteral("Informações do Cônjuge");
    f.push_back(campo(0, conj, "NOMECONJUGE", QStringLiteral("Cônjuge")));
    FieldDescription cpfConjuge = campo(0, conj, "CPFCONJUGE", QStringLiteral("CPF do Cônjuge"), ControlKind::Number);
    // A CPF has eleven digits and is entered without dots or dash, so the limit fits the bare
    // number exactly. The person's own CPF below has the same limit.
    cpfConjuge.maxLength = 11;
    f.push_back(cpfConjuge);
    f.push_back(campo(0, conj, "DATA_NASCCONJUGE", QStringLiteral("Nascimento do Cônjuge"), ControlKind::Date));

    const QString ctps = QStringLiteral(" Dados da Carteira de Trabalho ");
    f.push_back(campo(0, ctps, "CTPS", QStringLiteral("Número")));
    f.push_back(campo(0, ctps, "SERIE_CTPS", QStringLiteral("Série")));
    f.push_back(campo(0, ctps, "UF_CTPS", QStringLiteral("UF")));
    f.push_back(campo(0, ctps, "DATA_EMISS_CTPS", QStringLiteral("Emissão"), ControlKind::Date));

    f.push_back(campo(0, doc, "RG", QStringLiteral("Número")));
    f.push_back(campo(0, doc, "ORG_EMISSOR", QStringLiteral("Órgão Emissor")));
    f.push_back(campo(0, doc, "RG_UFORGEMIS", QStringLiteral("UF")));
    f.push_back(campo(0, doc, "DATA_EMISS_RG", QStringLiteral("Emissão"), ControlKind::Date));

    const QString conselho = QStringLiteral(" Nº Conselho ");
    f.push_back(campo(0, conselho, "POREM", QStringLiteral("Número")));
    f.push_back(campo(0, conselho, "DTA_VAL_NRCONSELHO", QStringLiteral("Validade"), ControlKind::Date));

    FieldDescription cpf = campo(0, out, "CPF", QStringLiteral("CPF"), ControlKind::Number);
    cpf.maxLength = 11;
    f.push_back(cpf);
    const QString titulo = QStringLiteral(" Título de Eleitor ");
    f.push_back(campo(0, titulo, "T_ELEITOR", QStringLiteral("Número"), ControlKind::Number));
    f.push_back(campo(0, titulo, "ZONA_ELEITORAL", QStringLiteral("Zona"), ControlKind::Number));
    f.push_back(campo(0, titulo, "SECAO_ELEITORAL", QStringLiteral("Seção"), ControlKind::Number));
    const QString pis = QStringLiteral(" PIS/PASEP ");
    f.push_back(campo(0, pis, "PIS_PASEP", QStringLiteral("Número"), ControlKind::Number));
    // These captions carry no number, so the codes are written out; "N/A" is a real value, "3",
    // and not an empty field.
    f.push_back(lista(0, pis, "TIPO_PIS_PASEP", QStringLiteral("Tipo"),
                      {QStringLiteral("PIS"), QStringLiteral("PASEP"), QStringLiteral("N/A")},
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    f.push_back(campo(0, pis, "DATA_CAD_PASEP", QStringLiteral("Cadastro"), ControlKind::Date));
    f.push_back(campo(0, QStringLiteral(" CNH "), "CNH", QStringLiteral("Número"), ControlKind::Number));

    // ---- the bond: "Dados Básico"
    const QString vin = QStringLiteral("Vínculo");
    const QString lot = QStringLiteral("Lotação");
    const QString ban = QStringLiteral("Dados Bancários");
    f.push_back(campo(1, vin, "MATRICULA", QStringLiteral("Matrícula"), ControlKind::ReadOnly));
    // Despite its name, this column holds the type of the bond, a CODIGO from VINCULOS. NOT_SB is
    // selected besides the key and the caption, so each row of the lookup carries it; keep it when
    // editing the query.
    FieldDescription tipo = campo(1, vin, "VINCULO", QStringLiteral("Vínculo"), ControlKind::Lookup);
    tipo.lookupSql = QStringLiteral("SELECT CODIGO, NOME, NOT_SB FROM VINCULOS");
    tipo.lookupKey = QStringLiteral("CODIGO");
    tipo.lookupShow = QStringLiteral("NOME");
    f.push_back(tipo);
    f.push_back(codigo(1, vin, "CARGO", QStringLiteral("Cargo"), "cdsFindCargo", nomeDe("CARGOS")));
    // The name shown for a pay level is built from its reference and its salary. COALESCE keeps
    // the salary visible when REF is null: the text then starts with the dash, as in " - 1500.00".
    f.push_back(codigo(1, vin, "CD_NIVSAL", QStringLiteral("Nível Salarial"), "cdsFindNivSalCargo",
                       QStringLiteral("SELECT COALESCE(REF, '') || ' - ' || SALARIO AS NOME FROM NIVEL_SALARIO "
                                      "WHERE CODIGO = :CODIGO")));
    // A second post of the same bond: it uses the same search list and the same CARGOS table as
    // CARGO, whatever the column name suggests.
    f.push_back(codigo(1, vin, "FUNCAO", QStringLiteral("Cargo 2"), "cdsFindCargo", nomeDe("CARGOS")));
    f.push_back(campo(1, vin, "DAT_ADMISS", QStringLiteral("Admissão"), ControlKind::Date));
    const QStringList admissoes = {QStringLiteral("10 - Primeiro emprego"), QStringLiteral("20 - Reemprego"),
                                   QStringLiteral("25 - Contrato por prazo determinado"),
                                   QStringLiteral("35 - Reintegração"), QStringLiteral("70 - Transferência de entrada")};
    // The codes 10, 20, 25, 35 and 70 are not consecutive and come from the text, so an item can
    // be inserted or moved without disturbing the others.
    f.push_back(lista(1, vin, "COD_ADM", QStringLiteral("Cód. Admissão"), admissoes, valoresIniciais(admissoes)));
    f.push_back(campo(1, vin, "DATA_DESLIG", QStringLiteral("Desligamento"), ControlKind::Date));
    FieldDescription codDeslig = campo(1, vin, "COD_DESLIG", QStringLiteral("Cód. Desligamento"), ControlKind::Number);
    codDeslig.maxLength = 2;
    // The shared constant lets the code that attaches the list find this edit by object name; a
    // literal typed here could drift away from it and leave F2 without a list.
    codDeslig.objectName = kEditCodigoDesligamento;   // F2 offers the codes' list (ligarListaDesligamento)
    f.push_back(codDeslig);
    f.push_back(campo(1, vin, "ATIVO", QStringLiteral("Ativo ?"), ControlKind::Check));
    f.push_back(campo(1, vin, "PROCESSA", QStringLiteral("Processa em Folha ?"), ControlKind::Check));
    f.push_back(campo(1, vin, "HORAS_TRAB", QStringLiteral("Carga Horária Mensal"), ControlKind::Number));
    f.push_back(campo(1, vin, "HORA_SEM", QStringLiteral("Horas Semanais"), ControlKind::Number));

    f.push_back(codigo(1, lot, "SETOR", QStringLiteral("Setor"), "cdsFindSetorNUM", nomeDe("SETOR")));
    f.push_back(codigo(1, lot, "LOTACAO", QStringLiteral("Lotação"), "CdsLotacaoNUM", nomeDe("LOTACAO")));

    const QStringList bancos = {QStringLiteral("000 - Sem conta"),         QStringLiteral("001 - Banco do Brasil"),
                                QStringLiteral("004 - Banco do Nordeste"), QStringLiteral("037 - Banco do Estado do Pará"),
                                QStringLiteral("104 - Caixa Econômica"),   QStringLiteral("237 - Banco do Bradesco"),
                                QStringLiteral("399 - HSBC Bank S.A"),     QStringLiteral("003 - Banco da Amazônia")};
    // Bank codes are saved as three-character text with their zeros, so "001" and not "1". The
    // order on screen is free, and 003 stands last, because each value is read from its own item.
    f.push_back(lista(1, ban, "BANCO", QStringLiteral("Banco"), bancos, valoresIniciais(bancos)));
    f.push_back(campo(1, ban, "AGENCIA", QStringLiteral("Agência")));
    // back() is the AGENCIA field pushed just above. The line must stay directly after that push,
    // or the hint would move to another control.
    f.back().tip = data::kDicaAgencia;
    f.push_back(campo(1, ban, "CONTA", QStringLiteral("Conta")));
    // The captions show two digits but one is stored: "07 - Conta Salário (MultiServNET)" saves
    // "7". That rules out valoresIniciais(), which would save "07". The numbers jump from 4 to 7,
    // so position cannot supply the value either.
    f.push_back(lista(1, ban, "TIPO_CONTA", QStringLiteral("Tipo de Conta"),
                      {QStringLiteral("01 - Conta Corrente"), QStringLiteral("02 - Poupança"),
                       QStringLiteral("03 - Cartão Salário"), QStringLiteral("04 - DOC"),
                       QStringLiteral("07 - Conta Salário (MultiServNET)")},
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("7")}));
    f.push_back(campo(1, ban, "CONTRA_CHEQUE", QStringLiteral("Sem conta"), ControlKind::Check));

    // ---- the bond: "Dados Complementares"
    const QString comp = QStringLiteral("Previdência e Impostos");
    const std::pair<const char*, const char*> flags[] = {
        {"INSS_BRUTO_2VINCULOS", "Calcular Prev. com base em todos os vínculos ?"},
        {"PINSS", "Não Desconta PM/INSS"},
        {"OPT_PM", "Descontar previdência municipal por opção"},
        {"IRRF_BRUTO_2VINCULOS", "Calcular IRRF com base em todos os vínculos ?"},
        {"PIRRF", "Não Desconta IRRF"},
        {"DEDUZIR_IR_OUTROVINC", "Deduzir IRRF pago em outros vínculos ?"},
        {"NIVEL", "Não calcula SF ?"},
        {"SAL_PROP_CH", "Salário base prop. à carga horária"},
        {"TETO_MUNICIPAL", "Base para Teto Remuneratório ?  "},
        {"APOSENTADO", "Aposentado"},
        {"FIXAR_BASE_PM", "Fixar Base Previdência Municipal"},
        {"SITUACAO_SIOPE", "Profissional da educação em atividade alheia à MDE"}};
    // Each pair is a column and its caption. The caption goes through fromUtf8 because it has
    // accents, while campo() reads the column name as Latin-1, which is enough for plain ASCII.
    // The order of the array is the order in which the boxes are added.
    for (const auto& [coluna, texto] : flags)
        f.push_back(campo(1, comp, coluna, QString::fromUtf8(texto), ControlKind::Check));
    // Kept out of the flags table because it needs a state list, which the loop does not set. ufs
    // has to be filled before the push, as push_back stores a copy.
    FieldDescription dedicacao = campo(1, comp, "DEDICACAO_EXCLUSIVA_SIAI", QStringLiteral("Dedicação Exclusiva"),
                                       ControlKind::Check);
    dedicacao.ufs = {QStringLiteral("RN")};
    f.push_back(dedicacao);
    const QString sit = QStringLiteral("Situação");
    QStringList exposicao;
    // Produces "00" to "09": width 2, base 10, padded with zero, so 7 becomes "07". The same text
    // is shown and stored.
    for (int i = 0; i <= 9; ++i)
        exposicao << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    f.push_back(lista(1, sit, "AGENT_NOCIV", QStringLiteral("Exposição a Agentes Nocivos"), exposicao, exposicao));
    // The blank first item saves "0", so an unset category is still an explicit code. From there
    // on the value equals the item's position.
    f.push_back(lista(1, sit, "CATEGORIA_SITUACAO", QStringLiteral("Categoria"),
                      {QString(), QStringLiteral("1 - Servidor de carreira do próprio órgão"),
                       QStringLiteral("2 - Comissionado sem vínculo"), QStringLiteral("3 - Servindo em outro órgão"),
                       QStringLiteral("4 - Inativo"), QStringLiteral("5 - Instituidor de pensão por morte"),
                       QStringLiteral("6 - Do quadro de outro órgão"),
                       QStringLiteral("7 - Contrato temporário de excepcional interesse público"),
                       QStringLiteral("8 - Outros")},
                      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                       QStringLiteral("8")}));
    f.push_back(campo(1, sit, "DTA_INI_CONTR_TEMP", QStringLiteral("Início do contrato temporário"), ControlKind::Date));
    f.push_back(campo(1, sit, "DTA_FIM_CONTR_TEMP", QStringLiteral("Fim do contrato temporário"), ControlKind::Date));

    // More of "Dados Complementares".
    f.push_back(codigo(1, comp, "LOTACAO2", QStringLiteral("Segunda Lotação"), "cdsFindLotacao", nomeDe("LOTACAO")));
    f.push_back(campo(1, comp, "INSS_OUTRO", QStringLiteral("INSS pago em outro vínculo"), ControlKind::Money));
    f.push_back(campo(1, comp, "BASE_PM", QStringLiteral("Base Previdência Municipal"), ControlKind::Money));
    f.push_back(campo(1, sit, "ANUENIO", QStringLiteral("Início do Anuênio"), ControlKind::Date));
    f.push_back(campo(1, sit, "ANUENIOFIM", QStringLiteral("Fim do Anuênio"), ControlKind::Date));
    const QStringList situacoes = {
        QStringLiteral("1 - Em Exercício"), QStringLiteral("2 - Exonerado"),
        QStringLiteral("3 - Licenciado com vencimentos"), QStringLiteral("4 - Licenciado sem vencimentos"),
        QStringLiteral("5 - Cedido com ônus"), QStringLiteral("6 - Cedido sem ônus"),
        QStringLiteral("7 - Requisitado com ônus"), QStringLiteral("8 - Requisitado sem ônus"),
        QStringLiteral("9 - Demitido"), QStringLiteral("10 - Em disponibilidade"), QStringLiteral("11 - Falecido"),
        QStringLiteral("12 - Aposentado"), QStringLiteral("13 - Preso"), QStringLiteral("14 - Beneficiário de pensão.")};
    // Here the position decides the code: item 1 saves "01" and item 14 saves "14". The captions
    // show "1 - Em Exercício" without the zero, so valoresIniciais() would save "1". A new
    // situation belongs at the end; inserted in the middle, it would shift the codes of all that
    // follow.
    QStringList codigosSituacao;
    for (int i = 1; i <= situacoes.size(); ++i)
        codigosSituacao << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    f.push_back(lista(1, sit, "SITUACAO_FUNCIONAL", QStringLiteral("Situação Funcional"), situacoes, codigosSituacao));
    f.push_back(codigo(1, sit, "CD_CATEGORIATRAB", QStringLiteral("Categoria do Trabalhador"), "cdsFindCategoria",
                       QStringLiteral("SELECT DESCRICAO AS NOME FROM CATEGORIA_TRABALHADOR WHERE CODIGO = :CODIGO")));
    FieldDescription siope = campo(1, sit, "CODIGO_MOD_SIOPE", QStringLiteral("Modalidade SIOPE"), ControlKind::Lookup);
    // Both parts are wrapped in COALESCE so that a row missing its number or its description still
    // shows the other. The rows are sorted by CODIGO, the saved key, not by the number on screen.
    siope.lookupSql = QStringLiteral("SELECT CODIGO, COALESCE(NUMERO, '') || ' - ' || COALESCE(DESCRICAO, '') AS TEXTO "
                                     "FROM MODALIDADE_SIOPE ORDER BY CODIGO");
    siope.lookupKey = QStringLiteral("CODIGO");
    siope.lookupShow = QStringLiteral("TEXTO");
    f.push_back(siope);
    f.push_back(lista(1, sit, "TURNO", QStringLiteral("Turno"),
                      {QStringLiteral("Manhã"), QStringLiteral("Tarde"), QStringLiteral("Noite"),
                       QStringLiteral("Manhã/Tarde"), QStringLiteral("Tarde/Noite"), QStringLiteral("Noite/Manhã")},
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("5"), QStringLiteral("6")}));

    // ---- a retired or pensioner bond's benefit row: "Dados Aposentados/Pensionistas" (every state).
    adicionarCamposBeneficio(f, 3, kPaginaVinculos, {});

    // ---- the state courts' tabs: bond columns, and PA's SAGRES-PA record (source 4).
    auto porEstados = [&](FieldDescription x, QStringList ufs) {
        // x is a parameter by value, so the caller's field stays untouched. This replaces any
        // state list already there, including the one campo() sets for source 2; a field that
        // belongs to several states must name them all in one call.
        x.ufs = std::move(ufs);
        f.push_back(x);
    };
    const QString econtas = QStringLiteral("Dados eContas");
    // Source 4, PA's own record, and not a column of the bond. The bond's SAGRES columns for PI,
    // PB and PE further down are a separate set with source 1.
    FieldDescription sitPa = campo(4, econtas, "CD_SITFUNCSAGRES", QStringLiteral("Situação Funcional"),
                                   ControlKind::Lookup);
    sitPa.lookupSql = QStringLiteral("SELECT CODIGO, COALESCE(NUMERO, '') || '  ' || COALESCE(DESCRICAO, '') AS TEXTO "
                                     "FROM SIT_FUNC_SAGRESPA ORDER BY CODIGO");
    sitPa.lookupKey = QStringLiteral("CODIGO");
    sitPa.lookupShow = QStringLiteral("TEXTO");
    sitPa.page = kPaginaVinculos;
    porEstados(sitPa, {QStringLiteral("PA")});
    FieldDescription processo = campo(4, econtas, "NUMPROCESSTCMPA", QStringLiteral("Número do Processo:*"));
    processo.page = kPaginaVinculos;
    porEstados(processo, {QStringLiteral("PA")});

    // One line per bond, not per person: someone with two bonds appears twice, told apart by the
    // registration in front of the name. The join drops bonds whose person does not exist, and no
    // condition limits the list to active bonds.
    const QString vinculosENomes = QStringLiteral(
        "SELECT VF.MATRICULA, VF.MATRICULA || ' - ' || F.NOME AS TEXTO FROM FUNCIONARIO F, VINCULOS_FUNCIONARIO VF "
        "WHERE VF.CD_FUNCIONA = F.MATRICULA ORDER BY F.NOME");
    // Returns the field instead of pushing it, so that porEstados can add the states. What is
    // saved is the MATRICULA of another bond, the one a pension comes from.
    auto listaDeVinculos = [&](const QString& group, const char* field, const QString& caption) {
        FieldDescription x = campo(1, group, field, caption, ControlKind::Lookup);
        x.lookupSql = vinculosENomes;
        x.lookupKey = QStringLiteral("MATRICULA");
        x.lookupShow = QStringLiteral("TEXTO");
        return x;
    };
    const QString siai = QStringLiteral("SIAI- Instituidor da Pensão");
    const QString afast = QStringLiteral(" Forma de Afastamento ");
    porEstados(campo(1, siai, "DTA_INCLUSAO_SIAI", QStringLiteral("Início da Pensão"), ControlKind::Date),
               {QStringLiteral("RN")});
    porEstados(listaDeVinculos(siai, "INSTITUIDOR_PENSAO_SIAI", QStringLiteral("Servidor")), {QStringLiteral("RN")});
    const QStringList formas = {QStringLiteral("01 - Exoneração"), QStringLiteral("02 - Demissão"),
                                QStringLiteral("03 - Aposentadoria"), QStringLiteral("04 - Falecimento"),
                                QStringLiteral("05 - Fim de contrato"), QStringLiteral("06 - Rescisão"),
                                QStringLiteral("07 - Cessão"), QStringLiteral("08 - Licença"),
                                QStringLiteral("09 - Disponibilidade"), QStringLiteral("10 - Outros")};
    // Two-digit codes taken from the captions: "04 - Falecimento" saves "04". Like the rest of
    // this group, it is for RN only.
    porEstados(lista(1, afast, "FORMA_AFASTAMENTO_ANEXO_27", QStringLiteral("Forma"), formas, valoresIniciais(formas)),
               {QStringLiteral("RN")});
    porEstados(campo(1, afast, "DATA_AFASTAMENTO_ANEXO_27", QStringLiteral("Data"), ControlKind::Date),
               {QStringLiteral("RN")});

    const QString sagres = QStringLiteral(" Informação da Situação Funcional do Sagres ");
    // One bond column with a different list per state. The calls below must keep their state lists
    // apart, PI and PE against PB, or one state would get two controls writing the same column.
    // Each query has to return CODIGO and DESCRICAO.
    auto tipoAto = [&](const QString& sql) {
        FieldDescription x = campo(1, sagres, "TP_ATOPESSOALPI", QStringLiteral("Tipo do Ato"), ControlKind::Lookup);
        x.lookupSql = sql;
        x.lookupKey = QStringLiteral("CODIGO");
        x.lookupShow = QStringLiteral("DESCRICAO");
        return x;
    };
    porEstados(tipoAto(QStringLiteral("SELECT CODIGO, DESCRICAO FROM TP_ATOPESSOAL ORDER BY CODIGO")),
               {QStringLiteral("PI"), QStringLiteral("PE")});
    // PB has its own wording in DESC_SAGRES_PB, renamed to DESCRICAO so that the shared lookupShow
    // still fits. Acts without a PB text are left out of the list.
    porEstados(tipoAto(QStringLiteral("SELECT CODIGO, DESC_SAGRES_PB AS DESCRICAO FROM TP_ATOPESSOAL "
                                      "WHERE DESC_SAGRES_PB IS NOT NULL ORDER BY CODIGO")),
               {QStringLiteral("PB")});
    FieldDescription inativacao = campo(1, sagres, "TP_INATIVACAO", QStringLiteral("Tipo Inativação"), ControlKind::Lookup);
    inativacao.lookupSql = QStringLiteral("SELECT CODIGO, DESCRICAO FROM TP_MOTIVOINATIVACAO ORDER BY CODIGO");
    inativacao.lookupKey = QStringLiteral("CODIGO");
    inativacao.lookupShow = QStringLiteral("DESCRICAO");
    porEstados(inativacao, {QStringLiteral("PI"), QStringLiteral("PE")});
    const QStringList situacoesSagres = {QStringLiteral("0- ATIVO"), QStringLiteral("1- INATIVO"),
                                         QStringLiteral("2- PENSIONISTA")};
    // The digits are written by hand because the dash touches them: valoresIniciais() would give
    // "0-". The value "2" matters beyond this list, since the form offers the origin bond and the
    // death date only for a pensioner.
    porEstados(lista(1, sagres, "SIT_FUNCIONALSAGRES", QStringLiteral("Situação Funcional"), situacoesSagres,
                     {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}),
               {QStringLiteral("PI"), QStringLiteral("PB"), QStringLiteral("PE")});
    // The state list is only the first condition for this field and the next one; ajustarSagres()
    // then shows or hides them by the functional situation.
    porEstados(campo(1, sagres, "DTA_OBITOSAGRES", QStringLiteral("Dta.Óbito"), ControlKind::Date),
               {QStringLiteral("PI"), QStringLiteral("PB"), QStringLiteral("PE")});
    porEstados(listaDeVinculos(sagres, "MATRICULA_PESIONISTASAGRES",
                               QStringLiteral("Servidor de onde será originado o benefício")),
               {QStringLiteral("PI"), QStringLiteral("PB"), QStringLiteral("PE")});

    const QString legislacao = QStringLiteral(" Legislação ");
    const QString demonstrativos = QStringLiteral("Demonstrativos 14 e 15");
    // Stored in the bond itself for MA. CE keeps its similar legal-basis data in the court record,
    // under other column names, so the two groups share the list of types but no data.
    porEstados(lista(1, legislacao, "TIPO_LEI", QStringLiteral("Tipo:*"), kTiposAmparo, letras(kTiposAmparo)),
               {QStringLiteral("MA")});
    porEstados(campo(1, legislacao, "NUM_LEI", QStringLiteral("Número:*")), {QStringLiteral("MA")});
    porEstados(campo(1, legislacao, "DATA_LEI", QStringLiteral("Dta.:*"), ControlKind::Date), {QStringLiteral("MA")});
    porEstados(campo(1, legislacao, "DATA_PUBLIC", QStringLiteral("Dta. Public.:*"), ControlKind::Date),
               {QStringLiteral("MA")});
    porEstados(campo(1, demonstrativos, "DATA_INSCR_SEGURADO_DEMONS", QStringLiteral("Dta. Inscrição*"), ControlKind::Date),
               {QStringLiteral("MA")});
    porEstados(campo(1, demonstrativos, "DATA_CONSESSAO_SEGURADO_DEMONS", QStringLiteral("Dta. Concessão.:*"),
                     ControlKind::Date),
               {QStringLiteral("MA")});

    // ---- the court record (CE): "Dados TCM-CE"
    const QString nom = QStringLiteral(" Dados do Expeditente de Nomeação ");
    const QString amp = QStringLiteral(" Dados do Amparo Legal do Expediente de Nomeação ");
    const QString des = QStringLiteral(" Dados do Desligamento ");
    const QString com = QStringLiteral("Dados do Cargo Comissionado");
    const QString rei = QStringLiteral(" Dados do Reingresso ");
    // No porEstados from here to the end: campo() already limits source 2 to CE.
    f.push_back(campo(2, nom, "NUM_EXPED", QStringLiteral("Número*")));
    f.push_back(lista(2, nom, "TIPO_EXPED", QStringLiteral("Tipo*"), kTiposAto, letras(kTiposAto)));
    f.push_back(campo(2, nom, "DATA_EXPED", QStringLiteral("Dta.:*"), ControlKind::Date));
    f.push_back(lista(2, amp, "TIPO_AMPARO", QStringLiteral("Tipo:*"), kTiposAmparo, letras(kTiposAmparo)));
    f.push_back(campo(2, amp, "NUM_AMPARO", QStringLiteral("Número:*")));
    f.push_back(campo(2, amp, "DATA_AMPARO", QStringLiteral("Dta.:*"), ControlKind::Date));
    f.push_back(campo(2, amp, "DATA_PUBLI_AMPARO", QStringLiteral("Dta. Public.:*"), ControlKind::Date));
    f.push_back(campo(2, des, "NUM_EXPED_DESLIG", QStringLiteral("Núm. Exped.")));
    // A blank choice is put in front of both lists, so each has five entries and they stay
    // aligned; it lets the type be left empty or cleared for a bond that has not ended. The +
    // builds new lists, so kTiposAto itself is unchanged for its other uses.
    f.push_back(lista(2, des, "TIPO_EXPED_DESLIG", QStringLiteral("Tipo de Expediente"), QStringList{QString()} + kTiposAto,
                      QStringList{QString()} + letras(kTiposAto)));
    f.push_back(campo(2, des, "DATA_EXPED_DESLIG", QStringLiteral("Dta. Exped. :"), ControlKind::Date));
    const QStringList desligamentos = {
        QString(),
        QStringLiteral("A - Aposentadoria"), QStringLiteral("O - Morte"), QStringLiteral("D - Demissão"),
        QStringLiteral("E - Exoneração"), QStringLiteral("I - Dispensa"), QStringLiteral("F - Fim de Contrato"),
        QStringLiteral("X - Extinção do Cargo"), QStringLiteral("M - Término de Mandato Eletivo"),
        QStringLiteral("P - Perda do Mandato Eletivo"), QStringLiteral("T - Extinção do Mandato"),
        QStringLiteral("R - Renúncia do Mandato"), QStringLiteral("C - Cassação"),
        QStringLiteral("B - Perda do Benefício"), QStringLiteral("V - Fim do Convênio"),
        QStringLiteral("S - Cargo PolíticoAdministrativo")};
    // The fifteen letters are all different, and that must hold for any addition. Several are not
    // initials of the reason: "O - Morte" saves O and "X - Extinção do Cargo" saves X. The blank
    // first item keeps its place in both lists.
    f.push_back(lista(2, des, "TIPO_DESLIG", QStringLiteral("Tipo de Desligamento:"), desligamentos, letras(desligamentos)));
    f.push_back(campo(2, des, "DATA_PUBLI_DESLIG", QStringLiteral("Dta. Public.:"), ControlKind::Date));
    f.push_back(campo(2, com, "NUM_EXP_CCOMISS", QStringLiteral("Núm. Exped.")));
    f.push_back(campo(2, com, "DTA_EXP_CCOMISS", QStringLiteral("Dta. Exped. :"), ControlKind::Date));
    f.push_back(lista(2, com, "TIPO_EXP_CCOMISS", QStringLiteral("Tipo Exped."), kTiposAto, letras(kTiposAto)));
    f.push_back(lista(2, rei, "TIPO_EXPED_RA", QStringLiteral("Tipo de Expediente"), kTiposAto, letras(kTiposAto)));
    f.push_back(campo(2, rei, "NUM_EXPED_RA", QStringLiteral("Núm. Exped. ")));
    f.push_back(campo(2, rei, "DATA_EXPED_RA", QStringLiteral("Dta. Exped.:"), ControlKind::Date));
    f.push_back(campo(2, rei, "DATA_PUBLI_RA", QStringLiteral("Dta. Pub. Exp: "), ControlKind::Date));
    const QStringList reingressos = {QStringLiteral("I - Reintegração"), QStringLiteral("C-Recondução"),
                                     QStringLiteral("V-Reversão"),       QStringLiteral("R-Readmissão"),
                                     QStringLiteral("A-Aproveitamento"), QStringLiteral("F- Reinclusão de Benefício")};
    // The items are spaced in three different ways, "I - ", "C-" and "F- ", so only letras() reads
    // them all; valoresIniciais() would save the whole of "C-Recondução".
    f.push_back(lista(2, rei, "TIPORA", QStringLiteral("Tipo de Reingresso:"), reingressos, letras(reingressos)));
    f.push_back(lista(2, rei, "T_AMP_RA", QStringLiteral("Tipo de Amp.:"), kTiposAmparo, letras(kTiposAmparo)));
    f.push_back(campo(2, rei, "NUM_AMP_RA", QStringLiteral("Núm. Amp.")));
    f.push_back(campo(2, rei, "DATA_AMP_RA", QStringLiteral("Dta. Amp.:"), ControlKind::Date));
    // Go by the caption, not the column name: this is the publication date of the legal basis,
    // while DATA_PUBLI_RA above holds that of the act itself. Reports or imports that use these
    // two columns must keep them in this order.
    f.push_back(campo(2, rei, "DATA_PUBLI_EXPED_RA", QStringLiteral("Dta. Public. Amp: "), ControlKind::Date));
    return d;
}

} // namespace employees::forms
