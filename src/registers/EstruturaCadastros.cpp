/*
 * Builds the descriptions of the registers for the organisation's structure, from the entity down
 * to sectors, postings, bank accounts and small code tables. Each public function fills a
 * RegisterDescription with sources and fields, some with pages, and returns it by value; no query
 * is run here and no state is kept between calls. Short helpers decode the literals and supply the
 * defaults, CODIGO as key and NOME as name column. Sources and fields are copied when they are put
 * into the description, so their settings must be complete by then. Organs and budget units switch
 * to the numbered structure by a flag; sectors and postings have two functions each.
 */
#include "registers/EstruturaCadastros.h"

#include "data/AgenciaConta.h"

namespace registers {

namespace {
namespace estrutura_desc_impl {

// The literals hold accented Portuguese text and are decoded as UTF-8 whatever the system's
// locale. The source has to stay in that encoding, or captions such as "Código" would come out
// garbled.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Fills the first three members by position, so it depends on FieldDescription keeping field,
// caption and kind at its head in this order. Page, group, source and the rest hold their defaults
// until the caller changes the returned copy.
FieldDescription campo(const char* field, const char* caption, ControlKind kind = ControlKind::Text)
{
    return FieldDescription{u(field), u(caption), kind};
}

// Makes a field for a code that has a search list and a query for its name. The query has to take
// :CODIGO and return a column called nameColumn: one that selects RAZAO_SOCIAL must pass that name
// as the last argument, and one that puts its text together needs AS NOME to fit the default.
FieldDescription codigo(const char* field, const char* caption, const char* list, const char* nameSql,
                        const char* nameColumn = "NOME")
{
    FieldDescription f = campo(field, caption, ControlKind::Code);
    f.searchList = u(list);
    f.nameSql = u(nameSql);
    f.nameColumn = u(nameColumn);
    return f;
}

// Sets a single key column. Tables not keyed by CODIGO must pass theirs, as CURSO does with ID.
// The key need not be among the columns shown: the managing units list shows NUM_UG and is keyed
// by CODIGO. The index is not set here, so a second or third source of one register has to set its
// own.
SourceDescription fonte(const char* dataset, const char* listSql, std::vector<ColumnDescription> columns,
                        const char* key = "CODIGO")
{
    SourceDescription s;
    s.dataset = u(dataset);
    s.listSql = u(listSql);
    s.keys = {u(key)};
    s.columns = std::move(columns);
    return s;
}

ColumnDescription col(const char* field, const char* title)
{
    return {u(field), u(title)};
}

// Reads ENTIDADE and returns RAZAO_SOCIAL, not NOME. Each field that uses it therefore passes
// "RAZAO_SOCIAL" as name column; with the default, the name would be looked for in a column this
// query does not return.
const char* const kNomeSubentidade = "SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE CODIGO = :CODIGO";
const char* const kNomeOrgao = "SELECT NOME FROM ORGAO WHERE CODIGO = :CODIGO";
const char* const kNomeFonte = "SELECT NOME FROM FONTE WHERE CODIGO = :CODIGO";
const char* const kNomeDepto = "SELECT NOME FROM DEPARTAMENTO WHERE CODIGO = :CODIGO";
const char* const kNomeDistrito = "SELECT NOME FROM DISTRITO WHERE CODIGO = :CODIGO";

} // namespace estrutura_desc_impl
} // namespace

using namespace estrutura_desc_impl;

// Puts two tables into one register: the entity, and the yearly ceilings as source 1. No field
// below is tied to source 1, so the ceilings appear in this description only through their list
// columns and their page. The page names are repeated as text in the sources, in d.pages and in
// the three lambdas; they must agree to the letter, or a field would name a page that d.pages does
// not have.
RegisterDescription descricaoEntidade()
{
    RegisterDescription d;
    d.formClass = u("TFEntidade");
    d.caption = u("Identificação da Entidade");
    d.nomeform = u("ENTIDADE");
    d.codigoform = kCodigoEntidade;
    SourceDescription s = fonte("tblEntidade", "select * from entidade ",
                                {col("CODIGO", "Código"), col("RAZAO_SOCIAL", "Nome"), col("INSCRICAO", "CNPJ")});
    s.formCheck = true;
    s.page = u("Dados Básicos");
    SourceDescription tetos = fonte("IBQTetosAnuais", "select * from TETOS_ANUAIS ",
                                    {col("ANO", "Ano"), col("VALOR", "Valor")});
    tetos.index = 1;
    tetos.page = u("Previdência e Tetos");
    d.sources = {s, tetos};
    d.pages = {{u("Dados Básicos"), 0, {}}, {u("Encargos e Convênios"), 0, {}}, {u("Previdência e Tetos"), 0, {}}};

    // The three wrappers set page and group on a copy of the field, so each line of the list below
    // states where its field goes. Here the group may be left out, as most basic data have none;
    // the other two pages require one.
    auto basico = [](FieldDescription f, const char* group = "") {
        f.page = u("Dados Básicos");
        f.group = u(group);
        return f;
    };
    auto encargos = [](FieldDescription f, const char* group) {
        f.page = u("Encargos e Convênios");
        f.group = u(group);
        return f;
    };
    auto previdencia = [](FieldDescription f, const char* group) {
        f.page = u("Previdência e Tetos");
        f.group = u(group);
        return f;
    };
    FieldDescription cnpj = campo("INSCRICAO", "CNPJ*", ControlKind::Masked);
    // The part before the semicolon takes 14 digits, in runs of 2, 3, 3, 4 and 2 with fixed
    // separators between them; the character after the semicolon marks a place not yet filled.
    cnpj.mask = u("99.999.999/9999-99;_");
    FieldDescription simples = campo("SIMPLES", "Simples*", ControlKind::List);
    simples.items = {u("1 - Não Optante"), u("2 - Optante")};
    simples.storeChars = 1;
    simples.otherItem = 1;
    FieldDescription porte = campo("PORTE", "Porte da Empresa*", ControlKind::List);
    porte.items = {u("1 - Microempresa"), u("2 - Empresa de pequeno porte"), u("3 - Não classificado nos itens acima")};
    porte.storeChars = 1;
    FieldDescription telefone = campo("TELEFONE", "Telefone", ControlKind::Masked);
    telefone.mask = u("(99)9999-9999;_");
    // The town is stored by its COD_IBGE and not by a CODIGO, so searchKey names that column for
    // the search list as well. The query still calls its parameter :CODIGO, and it gives town and
    // state as one text under the alias NOME, the name column that codigo sets by default.
    FieldDescription cidade = codigo("COD_IBGE", "Cidade (F2 - Para pesquisar)*", "cdsFindMunicipio",
                                     "SELECT NOME_MUNICIPIO || ' - ' || COD_UF AS NOME FROM MUNICIPIO WHERE COD_IBGE = :CODIGO");
    cidade.searchKey = u("COD_IBGE");
    FieldDescription convbb = campo("CONVBB", "Nr. Convênio");
    convbb.maxLength = 13;
    // Both codes begin with 0, so two characters are needed to tell "01" from "02"; cut to one,
    // both would be "0".
    FieldDescription padrao = campo("PADRAOPCAIXA", "Padrão", ControlKind::List);
    padrao.items = {u("01 - CNAB 240"), u("02 - CNAB 150")};
    padrao.storeChars = 2;
    FieldDescription site = campo("END_INTERNET", "Endereço na Internet*");

    d.fields = {
        basico(campo("RAZAO_SOCIAL", "Nome (Empresa/Entidade)*", ControlKind::UpperText)),
        basico(cnpj),
        basico(campo("CONCLA", "N. Jur.*", ControlKind::Number)),
        basico(campo("FPAS", "FPAS*", ControlKind::Number)),
        basico(campo("CNAE", "CNAE*", ControlKind::Number)),
        basico(simples),
        basico(porte),
        basico(campo("ENDERECO", "Endereço / Nº*", ControlKind::UpperText)),
        basico(campo("NRUA", "Nº*")),
        basico(campo("COMPLEMENTO", "Complemento", ControlKind::UpperText)),
        basico(campo("BAIRRO", "Bairro", ControlKind::UpperText)),
        basico(campo("CEP", "CEP*", ControlKind::Number)),
        basico(telefone),
        basico(site),
        basico(cidade),
        basico(campo("ENT_PADRAO", "Entidade Principal", ControlKind::Check)),
        basico(campo("GESTOR", "Nome*", ControlKind::UpperText), "Dados do Gestor"),
        basico(campo("CARGO_GEST", "Cargo", ControlKind::UpperText), "Dados do Gestor"),
        encargos(campo("GPS", "Cód. Pag.*", ControlKind::Number), "GPS"),
        encargos(campo("RAT", "RAT*", ControlKind::Money), "GPS"),
        encargos(campo("FAP", "Alíq. FAP*", ControlKind::Money), "GPS"),
        encargos(campo("INSS_EMPRESA", "Alíq. Pat.*", ControlKind::Money), "GPS"),
        encargos(campo("PERC_OUTRAS_INSS", "Perc. Outras*", ControlKind::Money), "GPS"),
        encargos(campo("FGTS", "Alíquota Empresa", ControlKind::Money), "FGTS"),
        encargos(convbb, "Informações BB"),
        encargos(campo("MCIBB", "Cód. MCI"), "Informações BB"),
        encargos(campo("SETEX", "G. Setex"), "Informações BB"),
        encargos(campo("CONVPAGCAIXA", "Pagamento"), "Convênios Caixa"),
        encargos(padrao, "Convênios Caixa"),
        encargos(campo("SEQ_CAIXA", "Seq:", ControlKind::Number), "Convênios Caixa"),
        previdencia(campo("INST_PREV", "Instituto", ControlKind::UpperText), "GPM"),
        previdencia(campo("SIGLA", "Sigla", ControlKind::UpperText), "GPM"),
        previdencia(campo("PERC_PMSS", "Patronal", ControlKind::Money), "GPM"),
        previdencia(campo("PM_FUND_RESERVA", "Reserva", ControlKind::Money), "GPM"),
        previdencia(campo("SIAFI", "Siafi"), "GPM"),
        previdencia(campo("IPM", "Instituto de Previdência Municipal", ControlKind::Check), "GPM"),
        previdencia(campo("TETOPM", "Aplicar Teto Máximo do INSS", ControlKind::Check), "GPM"),
        previdencia(campo("TABINSS_SFPM", "Aplicar Tabela do SF do INSS.", ControlKind::Check), "GPM"),
        previdencia(campo("PISO_PM_SM", "Aplicar piso sobre salário mínimo.", ControlKind::Check), "GPM"),
    };
    // What the own scheme's two boxes change in the calculation, said where the clerk ticks them.
    for (FieldDescription& f : d.fields) {
        // Here u"TETOPM" is a UTF-16 literal of the language, not a call of the helper u. The
        // fields were made in place in the list above, so the two that need a tip are found again
        // by column name, and the loop holds a reference so that the tip reaches d.fields itself.
        // If a column were renamed above but not here, its tip would vanish without an error.
        if (f.field == u"TETOPM")
            f.tip = u("Marcado, a contribuição de cada vínculo ao regime próprio (evento de Previdência Municipal) "
                      "não passa do \"Teto Máximo\" da tabela do INSS em vigor na competência (Utilitários > "
                      "Tabelas > INSS-Desconto Previdenciário). Desmarcado, essa contribuição não tem teto.");
        else if (f.field == u"TABINSS_SFPM")
            f.tip = u("Marcado, os vínculos do regime próprio recebem o salário-família pelas faixas de remuneração "
                      "da tabela do INSS (Utilitários > Tabelas > INSS-Salário Família), como os do regime geral. "
                      "Desmarcado, recebem por dependente o valor fixo do evento de salário-família (Cadastros > "
                      "Eventos), qualquer que seja a remuneração.");
    }
    d.focusOnNew = u("RAZAO_SOCIAL");
    d.deleteQuestion = u("Deseja realmente excluir esse registro ?");
    d.searchList = u("cdsFindEntidade");
    d.width = 820;
    d.height = 640;
    return d;
}

// The clerk types NUM_UG, which the list shows under the title "Código", while the row is keyed by
// CODIGO, the default of fonte. The organ register's CD_UG lookup also uses CODIGO as its key, so
// giving a unit another number does not break the organs' links to it.
RegisterDescription descricaoUnidadeGestora()
{
    RegisterDescription d;
    d.formClass = u("TfrmUnidadeGestora");
    d.caption = u("Cadastro de Unidades Gestoras");
    d.nomeform = u("FRMUNIDADEGESTORA");
    d.codigoform = kCodigoUnidadeGestora;
    SourceDescription s = fonte("IBQUNDGEST", "select * from UNIDADES_GESTORAS order by NOME",
                                {col("NUM_UG", "Código"), col("NOME", "Descrição")});
    s.formCheck = true;
    d.sources = {s};
    FieldDescription num = campo("NUM_UG", "Número", ControlKind::Number);
    // The key is the type's CODIGO and the text shown its DESCRICAO. The state list names PA
    // alone, like the CD_UG field of the organs.
    FieldDescription tipo = campo("CD_TIPO_UG_SAGRES", "Tipo Unidade Gestora EContas*", ControlKind::Lookup);
    tipo.lookupSql = u("select *  from UG_TIPO_SAGRESPA");
    tipo.lookupKey = u("CODIGO");
    tipo.lookupShow = u("DESCRICAO");
    tipo.ufs = {u("PA")};
    d.fields = {num, campo("NOME", "Descrição*", ControlKind::UpperText), campo("COD_CONTABIL", "Cód. Contábil"),
                campo("SIGLA", "Sigla", ControlKind::UpperText), tipo};
    d.focusOnNew = u("NUM_UG");
    d.searchList = u("CDSFindUnidGest");
    d.width = 560;
    d.height = 440;
    return d;
}

// There are no pages here; the group names alone divide the fields. askDelete is turned off, and
// accordingly no delete question or title is given. The columns differ from those of the entity
// register even where the meaning is close, as with INSS_ALIQ_EMPRESA here and INSS_EMPRESA there,
// so field lines cannot be moved from one to the other unchanged.
RegisterDescription descricaoSubEntidades()
{
    RegisterDescription d;
    d.formClass = u("TFrmSubEntidades");
    d.caption = u("Cadastro de Sub-entidades");
    SourceDescription s = fonte("IBQSubEntidade", "select * from subentidades",
                                {col("CODIGO", "Código"), col("RAZAO_SOCIAL", "Razão Social"), col("CNPJ", "CNPJ")});
    d.sources = {s};
    auto g = [](FieldDescription f, const char* group) {
        f.group = u(group);
        return f;
    };
    FieldDescription cnpj = campo("CNPJ", "CNPJ", ControlKind::Masked);
    cnpj.mask = u("99.999.999/9999-99;_");
    d.fields = {
        g(campo("RAZAO_SOCIAL", "Razão Social", ControlKind::UpperText), "Dados Básicos"),
        g(cnpj, "Dados Básicos"),
        g(campo("ENDERECO", "Endereço", ControlKind::UpperText), "Dados Básicos"),
        g(campo("BAIRRO", "Bairro", ControlKind::UpperText), "Dados Básicos"),
        g(campo("COMPLEMENTO", "Complemento", ControlKind::UpperText), "Dados Básicos"),
        g(campo("CEP", "CEP", ControlKind::Number), "Dados Básicos"),
        g(campo("TELEFONE", "Telefone", ControlKind::Number), "Dados Básicos"),
        g(campo("COD_GPS", "Cód. GPS"), "GPS"),
        g(campo("RAT", "RAT", ControlKind::Money), "GPS"),
        g(campo("INSS_ALIQ_EMPRESA", "Alíq. Empresa", ControlKind::Money), "GPS"),
        g(campo("FAP", "FAP", ControlKind::Money), "GPS"),
        g(campo("INST_PREV", "Instituto", ControlKind::UpperText), "GPM"),
        g(campo("SIGLA_INST_PREV", "Sigla", ControlKind::UpperText), "GPM"),
        g(campo("ALIQ_PM_EMPRESA", "Alíq. Empresa", ControlKind::Money), "GPM"),
        g(campo("CNAE", "CNAE", ControlKind::Number), "CNAE"),
        g(campo("FPAS", "FPAS", ControlKind::Number), "FPAS"),
    };
    d.askDelete = false;
    d.width = 640;
    d.height = 620;
    return d;
}

// One organ with two dependent lists, held together by the source numbers 0, 1 and 2. The flag
// switches the list order, the code column shown, the presence of the NUM_ORGAO field and the
// search list; these belong to one scheme and must change together. With the flag off there is no
// field for the code at all, and CODIGO is seen in the list only.
RegisterDescription descricaoOrgao(bool numerado)
{
    RegisterDescription d;
    d.formClass = u("TfOrgao");
    d.caption = u("Cadastro de Órgão");
    d.nomeform = u("FOrgao");
    SourceDescription org = fonte("TblOrgao",
                                  numerado ? "SELECT * FROM ORGAO ORDER BY NUM_ORGAO" : "SELECT * FROM ORGAO ORDER BY CODIGO",
                                  {col(numerado ? "NUM_ORGAO" : "CODIGO", "Código"), col("NOME", "Descrição"),
                                   col("RESPONSAVEL", "Responsável")});
    org.formCheck = true;
    org.page = u("Órgãos");
    // The organ's quotas and authorisers are read when their page is put in front.
    SourceDescription com = fonte("IBQOrgCom", "", {col("CD_CARGO", "Cargo"), col("NOME_CARGO", "Descrição"),
                                                    col("QTDE", "Qtde."), col("LEI", "Lei")});
    // The index repeats the place in d.sources, and the same number stands in d.pages and in the
    // source member of this page's fields. Moving a source means changing all of them.
    com.index = 1;
    com.formCheck = true;
    com.page = u("Cargos Comissionados");
    com.openOnStart = false;
    // This list is keyed by COD, passed as the last argument; the organ and its posts keep the
    // default CODIGO.
    SourceDescription ord = fonte("IBQOrdenador_Despesa", "", {col("COD", "Código"), col("NOME", "Nome"),
                                                              col("ANO", "Ano"), col("MES", "Mês")}, "COD");
    ord.index = 2;
    ord.page = u("Ordenador de Despesa");
    ord.openOnStart = false;
    d.sources = {org, com, ord};
    d.pages = {{u("Órgãos"), 0, {}}, {u("Cargos Comissionados"), 1, {}}, {u("Ordenador de Despesa"), 2, {}}};

    // The group may be left out, which the general data of the organ do; only the three fields
    // about the person in charge pass one.
    auto p0 = [](FieldDescription f, const char* group = "") {
        f.page = u("Órgãos");
        f.group = u(group);
        return f;
    };
    FieldDescription num = campo("NUM_ORGAO", "Código Órgão", ControlKind::Number);
    FieldDescription cpf = campo("CPF_RESP", "CPF", ControlKind::Masked);
    // Nine digits, a fixed hyphen and two digits: 11 in all, with no dots between the first nine,
    // unlike the CNPJ masks.
    cpf.mask = u("999999999-99;_");
    FieldDescription ug = campo("CD_UG", "Unidade Gestora", ControlKind::Lookup);
    ug.lookupSql = u(" select * from unidades_gestoras ");
    ug.lookupKey = u("CODIGO");
    ug.lookupShow = u("NOME");
    ug.ufs = {u("PA")};
    FieldDescription sub = codigo("CD_SUBENT", "Entidade (Pressione F2 para pesquisar)", "cdsFindEntidade",
                                  kNomeSubentidade, "RAZAO_SOCIAL");
    // The list is built step by step because its first field depends on the flag. When the organs
    // are numbered, the number goes in before the name and so comes first in the order of fields.
    std::vector<FieldDescription> fields;
    if (numerado)
        fields.push_back(p0(num));
    fields.push_back(p0(campo("NOME", "Descrição*", ControlKind::UpperText)));
    fields.push_back(p0(campo("CDORG_TCM", "Cód. Contábil*", ControlKind::Number)));
    fields.push_back(p0(sub));
    fields.push_back(p0(campo("COMP_VIG", "Comp. Início", ControlKind::Number)));
    fields.push_back(p0(campo("SIOPE", "Siope", ControlKind::Check)));
    fields.push_back(p0(ug));
    fields.push_back(p0(campo("RESPONSAVEL", "Nome", ControlKind::UpperText), "Dados do Responsável"));
    fields.push_back(p0(campo("CARGO_RESP", "Cargo", ControlKind::UpperText), "Dados do Responsável"));
    fields.push_back(p0(cpf, "Dados do Responsável"));

    FieldDescription cargo = codigo("CD_CARGO", "Cargo (Pressione F2 para pesquisar)", "cdsFindCargo",
                                    "SELECT NOME FROM CARGOS WHERE CODIGO = :CODIGO");
    cargo.source = 1;
    cargo.page = u("Cargos Comissionados");
    // A salary level is named by its reference and its salary, which the query joins into one
    // text: a REF of A1 gives "A1 - " followed by the salary. The alias NOME is needed because
    // codigo is called without a name column. If either value is null, the joined text is null
    // too.
    FieldDescription nivel = codigo("CD_NIVSAL", "Nível Salarial (Pressione F2 para pesquisar)", "cdsFindNivSal",
                                    "SELECT REF || ' - ' || SALARIO AS NOME FROM NIVEL_SALARIO WHERE CODIGO = :CODIGO");
    nivel.source = 1;
    nivel.page = cargo.page;
    FieldDescription qtde = campo("QTDE", "Qtde.", ControlKind::Number);
    FieldDescription lei = campo("LEI", "Lei:", ControlKind::UpperText);
    FieldDescription data = campo("DTA_LEI", "Data", ControlKind::Date);
    // The loop goes through pointers so that it changes the three variables themselves. It must
    // run before the insert that follows, since that copies them; cargo and nivel had their source
    // and page set one by one above.
    for (FieldDescription* f : {&qtde, &lei, &data}) {
        f->source = 1;
        f->page = cargo.page;
    }
    fields.insert(fields.end(), {cargo, nivel, qtde, lei, data});

    // The number typed is the MATRICULA of VINCULOS_FUNCIONARIO, while the name comes from
    // FUNCIONARIO, reached through CD_FUNCIONA. Both tables have a MATRICULA column, so the
    // prefixes matter: testing F.MATRICULA instead would compare the typed number with the
    // person's own and not with that of the employment link.
    FieldDescription mat = codigo("MATRICULA", "Matrícula", "cdsFindVincFunc",
                                  "select F.NOME from VINCULOS_FUNCIONARIO VF, FUNCIONARIO F "
                                  "where F.MATRICULA = VF.CD_FUNCIONA AND VF.MATRICULA = :CODIGO");
    mat.searchKey = u("MATRICULA");
    FieldDescription ano = campo("ANO", "Ano", ControlKind::Number);
    FieldDescription mes = campo("MES", "Mês", ControlKind::Number);
    for (FieldDescription* f : {&mat, &ano, &mes}) {
        f->source = 2;
        f->page = u("Ordenador de Despesa");
    }
    fields.insert(fields.end(), {mat, ano, mes});
    d.fields = std::move(fields);

    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(u("Órgão"));
    d.olderKeys = true;
    // The search list follows the same flag as the list above, so that the clerk searches by the
    // kind of code the register shows.
    d.searchList = u(numerado ? "cdsFindOrgaoNUM" : "cdsFindOrgao");
    d.width = 760;
    d.height = 600;
    return d;
}

// In the numbered structure the units are read through a join with ORGAO, so a unit whose CD_ORGAO
// matches no organ is not listed; the plain structure lists all rows of UNID_ORC. The flag also
// decides the code column, the third field, the search list and its key. A change to one of these
// for one structure should be checked against the others.
RegisterDescription descricaoUnidOrc(bool numerado)
{
    RegisterDescription d;
    d.formClass = u("TFrmUnidOrc");
    d.caption = u("Cadastro de Unidades Orçamentárias");
    d.nomeform = u("UNIDORC");
    // Joining the two numbers with || makes text, so the order goes by characters: organ 10 with
    // unit 1 gives "101" and comes before organ 2 with unit 1, which gives "21". The plain list
    // sorts by the court's organ and unit columns instead.
    SourceDescription s = fonte("TblUnidOrc",
                                numerado ? "SELECT UO.* FROM UNID_ORC UO, ORGAO O WHERE O.CODIGO = UO.CD_ORGAO "
                                           "ORDER BY O.NUM_ORGAO||UO.NUM_UO"
                                         : "SELECT * FROM UNID_ORC ORDER BY CD_ORG_TCM,CD_UNID_ORC_TCM",
                                {col(numerado ? "NUM_ORG_UO" : "CODIGO", "Código"), col("NOME", "Descrição")});
    d.sources = {s};
    // The variable is not called codigo because a local of that name would hide the helper codigo,
    // which the next line calls.
    FieldDescription codigoCampo = campo("CODIGO", "Código", ControlKind::ReadOnly);
    FieldDescription orgao = codigo("CD_ORGAO", "Órgão (Pressione F2 para pesquisar)", "cdsFindOrgao", kNomeOrgao);
    FieldDescription numUo = campo("NUM_UO", "Número", ControlKind::Number);
    // Picked from the court's list of budget units, where the code is in CD_UNIDORCAMENTARIA;
    // without searchKey the field would not say which column to take. The state list names PB
    // alone.
    FieldDescription tce = campo("COD_TCE", "Cód. TCE", ControlKind::Code);
    tce.searchList = u("cdsIBQFindUOSagresPB");
    tce.searchKey = u("CD_UNIDORCAMENTARIA");
    tce.ufs = {u("PB")};
    std::vector<FieldDescription> fields{codigoCampo, campo("NOME", "Descrição", ControlKind::UpperText)};
    // In the numbered structure the organ is typed by its number (the form adds that edit).
    if (!numerado)
        fields.push_back(orgao);
    else
        fields.push_back(numUo);
    fields.push_back(campo("CD_UNID_ORC_TCM", "Cód. Unid.", ControlKind::Number));
    fields.push_back(campo("CD_ORG_TCM", "Cód.Org", ControlKind::ReadOnly));
    fields.push_back(tce);
    d.fields = std::move(fields);
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = u("Deseja realmente excluir esse registro ?");
    d.olderKeys = true;
    d.searchList = u(numerado ? "cdsFindUnidOrcNUM" : "cdsFindUnidOrc");
    // List and key go in pairs: cdsFindUnidOrcNUM with CD_UNID_ORC, cdsFindUnidOrc with CODIGO.
    // Both lines test the same flag, since the key of one list need not be a column of the other.
    d.searchKey = u(numerado ? "CD_UNID_ORC" : "CODIGO");
    d.width = 640;
    d.height = 480;
    return d;
}

// The row with code 0 is filtered out and so cannot be picked for editing; the departments, the
// districts and the older postings register do the same. The state lists differ from field to
// field: four states for the Sagres type, two for the FUNDEB box and one each for the court code
// and the organ.
RegisterDescription descricaoFonte()
{
    RegisterDescription d;
    d.formClass = u("TfFonte");
    d.caption = u("Cadastro de Fontes de Recursos");
    d.nomeform = u("FFonte");
    SourceDescription s = fonte("TblFonte", "SELECT * FROM FONTE WHERE CODIGO <> 0 ORDER BY NOME",
                                {col("CODIGO", "Código"), col("NOME", "Descrição")});
    d.sources = {s};
    // The labels begin with one digit but the stored codes have two, so the values are given in a
    // list of their own instead of being cut from the label: "2-FUNDEB 40%" goes with "02". Items
    // and values are paired by position, so both lists need the same length and order.
    FieldDescription siope = campo("FONTE_SIOPE", "Fonte Siope", ControlKind::List);
    siope.items = {u("1-10%"), u("2-FUNDEB 40%"), u("3-FUNDEB 60%")};
    siope.values = {u("01"), u("02"), u("03")};
    // The codes go from 2 to 9, so the third item stands for 9 and not for 3. The code is the
    // leading character of the item, which has to stay there when a label is reworded.
    FieldDescription sagres = campo("FONTES_SAGRESPI", "Tipo de fonte Sagres", ControlKind::List);
    sagres.items = {u("1-RECURSOS DO FUNDEB - MAGISTÉRIO (60%)"), u("2-RECURSOS DO FUNDEB - OUTRAS DESPESAS (40%)"),
                    u("9-OUTROS")};
    sagres.storeChars = 1;
    sagres.ufs = {u("PI"), u("PE"), u("PB"), u("PA")};
    FieldDescription tce = campo("COD_TCE", "Código TCE", ControlKind::Number);
    tce.ufs = {u("PB")};
    FieldDescription fundeb = campo("FUNDEB", "Anexo 27", ControlKind::Check);
    fundeb.ufs = {u("PA"), u("RN")};
    // Only "PM (Gestão)" differs from its value, "PM"; the other seven items repeat the value. The
    // codes have from two to six letters, so no fixed number of leading characters could cut them
    // out, and a separate list of values is needed.
    FieldDescription orgao = campo("ORGAO", "Órgão", ControlKind::List);
    orgao.items = {u("CM"), u("PM (Gestão)"), u("FME"), u("FUNDEB"), u("FMS"), u("FMAS"), u("IPM"), u("SAAE")};
    orgao.values = {u("CM"), u("PM"), u("FME"), u("FUNDEB"), u("FMS"), u("FMAS"), u("IPM"), u("SAAE")};
    orgao.ufs = {u("PA")};
    d.fields = {campo("CODIGO", "Código", ControlKind::ReadOnly), campo("NOME", "Descrição*", ControlKind::UpperText),
                siope, campo("INF_SIOPE", "Inf. Siope", ControlKind::Check), sagres, tce, fundeb, orgao};
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(u("Fonte de Recurso"));
    d.olderKeys = true;
    d.searchList = u("cdsFindFonte");
    d.width = 600;
    d.height = 480;
    return d;
}

// Links a sector by code to its sub-entity, organ, budget unit, source and department, each with
// its own search list and name query. The form name FSetor and the dataset TblSetor are the same
// as in descricaoSetores, so what depends on those two names cannot tell the registers apart;
// formClass does.
RegisterDescription descricaoSetorAntigo()
{
    RegisterDescription d;
    d.formClass = u("TfSetor");
    d.caption = u("Cadastro de Setores");
    d.nomeform = u("FSetor");
    SourceDescription s = fonte("TblSetor", "SELECT * FROM SETOR ORDER BY NOME",
                                {col("CODIGO", "Código"), col("NOME", "Descrição")});
    s.formCheck = true;
    d.sources = {s};
    // CD_UNID_ORC is looked up by the unit's CODIGO, in the plain search list cdsFindUnidOrc, and
    // the query returns NOME, so no name column has to be passed.
    FieldDescription unid = codigo("CD_UNID_ORC", "Unidade Orçamentária (Pressione F2 para pesquisar)", "cdsFindUnidOrc",
                                   "SELECT NOME FROM UNID_ORC WHERE CODIGO = :CODIGO");
    d.fields = {campo("CODIGO", "Código", ControlKind::ReadOnly),
                campo("NOME", "Descrição", ControlKind::UpperText),
                campo("REF", "Referência", ControlKind::UpperText),
                codigo("CD_SUBENT", "Sub-entidade (Use F2 para pesquisar)", "cdsFindEntidade", kNomeSubentidade,
                       "RAZAO_SOCIAL"),
                codigo("CD_ORGAO", "Órgão", "cdsFindOrgao", kNomeOrgao),
                unid,
                codigo("CD_FONTE", "Fonte (Pressione F2 para pesquisar)", "cdsFindFonte", kNomeFonte),
                codigo("CD_DEPTO", "Departamento (Pressione F2 para pesquisar)", "cdsFindDepto", kNomeDepto),
                campo("INF_TCM", "Inf. Tribunal", ControlKind::Check),
                campo("ATIVO", "Ativo", ControlKind::Check)};
    // A new sector is in use until the clerk says otherwise, as the column's default says.
    d.onNew = {{u("ATIVO"), u("S"), 0}};
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(u("Setor"));
    d.olderKeys = true;
    d.searchList = u("cdsFindSetor");
    d.width = 680;
    d.height = 520;
    return d;
}

// Describes the same SETOR table for the numbered structure: the clerk types NUM_SETOR and the
// list shows NUM_UO_SETOR, while the row is still keyed by CODIGO. Organ and sub-entity have no
// field here. Delete question, delete title, focus and olderKeys are not set either, so this
// register runs on the defaults where descricaoSetorAntigo sets its own.
RegisterDescription descricaoSetores()
{
    RegisterDescription d;
    d.formClass = u("TFrmSetores");
    d.caption = u("Cadastro de Setores");
    d.nomeform = u("FSetor");
    SourceDescription s = fonte("TblSetor", "", {col("NUM_UO_SETOR", "Código"), col("NOME", "Descrição")});
    // The list SQL is a named constant and takes the place of the text passed to fonte. It has to
    // be assigned before s is copied into d.sources, or the copy would keep the earlier text.
    s.listSql = kListaSetoresNumerados;
    s.formCheck = true;
    d.sources = {s};
    // The lookup's key is ID_CODUGESTORAADM, spelled differently from the sector's own column
    // ID_CODIGO_UGESTORAADM; the first names the column of the looked-up row, the second the one
    // stored in the sector.
    FieldDescription ug = campo("ID_CODIGO_UGESTORAADM", "Unidade gestora TCE-PI", ControlKind::Lookup);
    ug.lookupKey = u("ID_CODUGESTORAADM");
    ug.lookupShow = u("DESCRICAO");
    ug.ufs = {u("PI")};
    // The budget unit's number edit comes first; the form adds it (not a column).
    d.fields = {campo("NUM_SETOR", "Código", ControlKind::Number),
                campo("NOME", "Descrição", ControlKind::UpperText),
                campo("REF", "Referência", ControlKind::UpperText),
                codigo("CD_DEPTO", "Departamento (Pressione F2 para pesquisar)", "cdsFindDepto", kNomeDepto),
                codigo("CD_FONTE", "Fonte (Pressione F2 para pesquisar)", "cdsFindFonte", kNomeFonte),
                campo("INF_TCM", "Inf. Tribunal", ControlKind::Check),
                campo("ATIVO", "Ativo ?", ControlKind::Check),
                ug};
    // A new sector starts with ATIVO at "S", as in descricaoSetorAntigo, so the start value does
    // not depend on which of the two registers is in use.
    d.onNew = {{u("ATIVO"), u("S"), 0}};
    d.searchList = u("cdsFindSetorNUM");
    // This search list gives the sector's code as CD_SETOR, so the key must be named;
    // descricaoSetorAntigo uses cdsFindSetor and leaves searchKey at its default.
    d.searchKey = u("CD_SETOR");
    d.width = 680;
    d.height = 520;
    return d;
}

// Links a posting by code to district, sub-entity, organ, source and sector. The column names are
// less regular than in the sectors: DISTRITO has no CD_ before it, and INFTCM is written without
// the underscore of the sectors' INF_TCM, so a field line copied from there would name a column
// that is not meant.
RegisterDescription descricaoLotacaoAntiga()
{
    RegisterDescription d;
    d.formClass = u("TfLotacao");
    d.caption = u("Cadastro de Lotação");
    d.nomeform = u("FLotacao");
    // Code 0 is the blank "no posting" row pay rows point at: not a posting the clerk edits.
    SourceDescription s = fonte("tblLotacao", "SELECT * FROM LOTACAO WHERE CODIGO <> 0 ORDER BY NOME",
                                {col("CODIGO", "Código"), col("NOME", "Descrição")});
    s.formCheck = true;
    d.sources = {s};
    d.fields = {campo("CODIGO", "Código", ControlKind::ReadOnly),
                campo("NOME", "Descrição*", ControlKind::UpperText),
                codigo("DISTRITO", "Distrito (F2 - para pesquisar)", "cdsFindDistrito", kNomeDistrito),
                campo("INFTCM", "Inf. Tribunal", ControlKind::Check),
                codigo("CD_SUBENT", "Sub-entidade (Use F2 para pesquisar)", "cdsFindEntidade", kNomeSubentidade,
                       "RAZAO_SOCIAL"),
                codigo("CD_ORGAO", "Órgão (F2 para pesquisar)", "cdsFindOrgao", kNomeOrgao),
                codigo("CD_FONTE", "Fonte (F2 para pesquisar)", "cdsFindFonte", kNomeFonte),
                codigo("CD_SETOR", "Setor (F2 para pesquisar)", "cdsFindSetor",
                       "SELECT NOME FROM SETOR WHERE CODIGO = :CODIGO")};
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(u("Lotação"));
    d.olderKeys = true;
    d.searchList = u("cdsFindLotacao");
    d.width = 680;
    d.height = 520;
    return d;
}

// The inner join with ORGAO decides what is listed: a posting without an organ, or with a code
// that matches none, does not appear here although descricaoLotacaoAntiga lists it. Code 0 has no
// filter of its own and is left out only when it has no matching organ. The select takes l.*
// alone, so the join adds no columns to the result.
RegisterDescription descricaoLotacoes()
{
    RegisterDescription d;
    d.formClass = u("TfrmLotacoes");
    d.caption = u("Cadastro de Lotações");
    SourceDescription s = fonte("tblLotacao",
                                "select l.* from lotacao l ,orgao o where l.cd_orgao = o.codigo order by NUM_ORGAO ",
                                {col("CODIGO", "Código"), col("NOME", "Descrição"), col("NUM_ORGAO", "Cód. Órgão"),
                                 col("DESC_ORGAO", "Desc. Órgão")});
    s.formCheck = true;
    d.sources = {s};
    // Keyed by the school's ID, with DESCRICAO as the text shown; the table has its key in ID and
    // not in CODIGO, so lookupKey has to say so.
    FieldDescription escola = campo("ESCOLA_SIOPE_ID", "Informe o SIOPE", ControlKind::Lookup);
    escola.lookupSql = u("select * from ESCOLAS_SIOPE");
    escola.lookupKey = u("ID");
    escola.lookupShow = u("DESCRICAO");
    // The organ's number edit follows the district; the form adds it (not a column).
    d.fields = {campo("CODIGO", "Código", ControlKind::ReadOnly),
                campo("NOME", "Descrição*", ControlKind::UpperText),
                codigo("DISTRITO", "Distrito (F2 - para pesquisar)", "cdsFindDistrito", kNomeDistrito),
                campo("INFTCM", "Inf. Tribunal", ControlKind::Check),
                escola};
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.searchList = u("cdsFindLotacao");
    d.width = 680;
    d.height = 520;
    return d;
}

// The list SQL has no ORDER BY, so the database may return the accounts in any order. CD_ENT and
// CD_ORGAO are separate links, and the entity's name comes from RAZAO_SOCIAL, hence the extra
// argument in that line.
RegisterDescription descricaoContasEntidade()
{
    RegisterDescription d;
    d.formClass = u("TFrmContasEntidade");
    d.caption = u("Contas Bancárias da Entidade");
    d.nomeform = u("CONTAS");
    SourceDescription s = fonte("TblContas", "SELECT * FROM CONTAS_ENTIDADE",
                                {col("CODIGO", "Código"), col("NOME", "Descrição"), col("BANCO", "Banco"),
                                 col("AGENCIA", "Agência"), col("CONTA", "Conta"), col("COD_CONV", "Convênio")});
    d.sources = {s};
    // The masks' hyphen is not stored: four digits and a check character, eleven digits and one.
    FieldDescription agencia = campo("AGENCIA", "Agência", ControlKind::Masked);
    // The last place is N where the others are 9, so it takes a letter as well as a digit:
    // "1234-X" fits. With a 9 there, a branch whose check character is X could not be typed.
    agencia.mask = u("9999-N;_");
    agencia.tip = data::kDicaAgencia;
    FieldDescription conta = campo("CONTA", "Conta", ControlKind::Masked);
    conta.mask = u("99999999999-N;_");
    FieldDescription tipoComp = campo("TIPO_COMPROMISSO", "Tipo Compromisso", ControlKind::List);
    // The codes 02, 06 and 11 follow no sequence, so they are read from the first two characters
    // of the item and not from its place: the second item stands for "06".
    tipoComp.items = {u("02 - Pagamentos de Salários"), u("06 - Salário Ampliação de Base"), u("11 - Débito Automático")};
    tipoComp.storeChars = 2;
    // Has to be set before nrComp and tipoPag, which copy their group from this field. The caption
    // is thus written once, and the three fields cannot end up in different groups through a
    // spelling change.
    tipoComp.group = u("Caixa Econômica");
    FieldDescription nrComp = campo("NR_COMPROMISSO", "Número Compromisso", ControlKind::Number);
    nrComp.group = tipoComp.group;
    FieldDescription tipoPag = campo("TIPO_PAGAMENTO", "Tipo Pagamento", ControlKind::List);
    tipoPag.items = {u("1 - Data Fixa"), u("2 - Periódico")};
    tipoPag.storeChars = 1;
    tipoPag.group = tipoComp.group;
    d.fields = {campo("NOME", "Nome do Banco", ControlKind::UpperText),
                campo("BANCO", "Banco", ControlKind::Number),
                agencia,
                conta,
                campo("COD_CONV", "Convênio"),
                codigo("CD_ENT", "Entidade (Use F2 - para pesquisar)", "cdsFindEntidade", kNomeSubentidade,
                       "RAZAO_SOCIAL"),
                codigo("CD_ORGAO", "Órgão (use F2 para Pesquisar)", "cdsFindOrgao", kNomeOrgao),
                campo("COD_ORG_BANCO", "Cód. Órg. Banco"),
                campo("ULT_REMESSA", "Remessa", ControlKind::Number),
                tipoComp,
                nrComp,
                tipoPag};
    d.deleteQuestion = u("Deseja realmente excluir esse registro ?");
    d.width = 700;
    d.height = 560;
    return d;
}

// The plainest shape of a register: one table, a code that is only shown and a name to type. Since
// CODIGO is read-only, the focus goes to NOME both for a new row and for an edit. The sectors
// refer to these rows through CD_DEPTO and the same search list, cdsFindDepto.
RegisterDescription descricaoDepartamento()
{
    RegisterDescription d;
    d.formClass = u("TfDepartamento");
    d.caption = u("Cadastro de Departamentos");
    d.nomeform = u("FDepartamento");
    d.sources = {fonte("TblDepartamento", "SELECT * FROM DEPARTAMENTO WHERE CODIGO <> 0 ORDER BY NOME",
                       {col("CODIGO", "Código"), col("NOME", "Descrição")})};
    d.fields = {campo("CODIGO", "Código", ControlKind::ReadOnly), campo("NOME", "Descrição*", ControlKind::UpperText)};
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(u("Departamento"));
    d.olderKeys = true;
    d.searchList = u("cdsFindDepto");
    d.width = 520;
    d.height = 420;
    return d;
}

// Has the same shape as the departments. The DISTRITO field of both posting registers refers to
// these rows by CODIGO, using the same search list, so a change of key or list name here has to be
// carried over to them.
RegisterDescription descricaoDistrito()
{
    RegisterDescription d;
    d.formClass = u("TFDistrito");
    d.caption = u("Cadastro de Distritos");
    d.nomeform = u("FDistrito");
    d.sources = {fonte("TblDistrito", " SELECT * FROM DISTRITO WHERE CODIGO <> 0 ORDER BY NOME",
                       {col("CODIGO", "Código"), col("NOME", "Descrição")})};
    d.fields = {campo("CODIGO", "Código", ControlKind::ReadOnly), campo("NOME", "Descrição*", ControlKind::UpperText)};
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = olderDeleteQuestion();
    d.deleteTitle = olderDeleteTitle(u("Distrito"));
    d.olderKeys = true;
    d.searchList = u("cdsFindDistrito");
    d.width = 520;
    d.height = 420;
    return d;
}

// The name column of this table is DESCRICAO, so list, order and focus use it where most registers
// here use NOME. CD_PROVENTO links the union to a row of PROVENTOS; that table does have a NOME
// column, so the default of codigo fits its query. No search list is set for the unions
// themselves.
RegisterDescription descricaoSindicato()
{
    RegisterDescription d;
    d.formClass = u("TFrmSind");
    d.caption = u("Cadastro de Sindicatos");
    d.nomeform = u("FRMSIND");
    SourceDescription s = fonte("tblSIND", "SELECT * FROM SINDICATO ORDER BY DESCRICAO",
                                {col("CODIGO", "Código"), col("DESCRICAO", "Descrição")});
    d.sources = {s};
    FieldDescription cnpj = campo("CNPJ", "CNPJ", ControlKind::Masked);
    cnpj.mask = u("99.999.999/9999-99;_");
    FieldDescription tipo = campo("TIPO", "Tipo de Entidade", ControlKind::List);
    // The code is the single digit at the head of the item: "4-Confederativa" stands for "4".
    tipo.items = {u("1-Sindical"), u("2-Associativa"), u("3-Assistencial"), u("4-Confederativa")};
    tipo.storeChars = 1;
    d.fields = {campo("CODIGO", "Código", ControlKind::ReadOnly),
                campo("DESCRICAO", "Descrição*", ControlKind::UpperText),
                cnpj,
                tipo,
                codigo("CD_PROVENTO", "Evento (F2 - Para Pesquisar)", "cdsFindProventos",
                       "SELECT NOME FROM PROVENTOS WHERE CODIGO = :CODIGO"),
                campo("COD_SINDICAL", "Código Sindical")};
    d.focusOnNew = d.focusOnEdit = u("DESCRICAO");
    d.deleteQuestion = u("Deseja realmente excluir esse registro ?");
    d.olderKeys = true;
    d.width = 600;
    d.height = 480;
    return d;
}

// The table is keyed by ID, which has to be said in three places: in the last argument of fonte,
// in the read-only field and in searchKey. Leaving out the first would make the source fall back
// on CODIGO, a column this register does not show.
RegisterDescription descricaoCurso()
{
    RegisterDescription d;
    d.formClass = u("TFrmCurso");
    d.caption = u("Cadastro de Cursos");
    d.nomeform = u("FRMCURSO");
    d.sources = {fonte("IBQCurso", "SELECT * FROM CURSO ORDER BY NOME", {col("ID", "Código"), col("NOME", "Descrição")},
                       "ID")};
    d.fields = {campo("ID", "Código", ControlKind::ReadOnly), campo("NOME", "Descrição", ControlKind::UpperText)};
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = u("Deseja realmente excluir esse registro ?");
    d.deleteTitle = olderDeleteTitle(u("Cursos"));
    d.olderKeys = true;
    d.searchList = u("cdsFindCurso");
    d.searchKey = u("ID");
    d.width = 520;
    d.height = 420;
    return d;
}

// Follows the course register, with ID as key in the same three places, but leaves olderKeys at
// its default, so the two descriptions are not interchangeable apart from their names.
RegisterDescription descricaoEspecializacao()
{
    RegisterDescription d;
    d.formClass = u("TFrmEspecializacao");
    d.caption = u("Cadastro de Especializações");
    d.nomeform = u("FRMESPECIALIZACAO");
    d.sources = {fonte("IBQEspecializacao", "SELECT * FROM ESPECIALIZACAO ORDER BY NOME",
                       {col("ID", "Código"), col("NOME", "Descrição")}, "ID")};
    d.fields = {campo("ID", "Código", ControlKind::ReadOnly), campo("NOME", "Descrição", ControlKind::UpperText)};
    d.focusOnNew = d.focusOnEdit = u("NOME");
    d.deleteQuestion = u("Deseja realmente excluir esse registro ?");
    d.deleteTitle = olderDeleteTitle(u("Especializações"));
    d.searchList = u("cdsFindEspec");
    d.searchKey = u("ID");
    d.width = 520;
    d.height = 420;
    return d;
}

// A holiday is stored as three separate numbers. Ordering by ANO, MES and DIA gives calendar
// order: 25/12/2023 comes before 1/1/2024, which an order starting with the day would turn round.
// The rows are keyed by CODIGO, which is neither listed nor among the fields, so the clerk knows a
// holiday by its date and description.
RegisterDescription descricaoFeriados()
{
    RegisterDescription d;
    d.formClass = u("TFrmFeriados");
    d.caption = u("Feriados");
    d.codigoform = kCodigoFeriados;
    SourceDescription s = fonte("IBQFERIADO", "select * from FERIADOS order by ANO,MES,DIA",
                                {col("DESCRICAO", "Descrição"), col("DIA", "Dia"), col("MES", "Mês"), col("ANO", "Ano")});
    s.formCheck = true;
    // Together with the working hours below, this is one of the two registers here that turn the
    // reread after an insert off; the others leave it at its default.
    s.rereadAfterInsert = false;
    d.sources = {s};
    FieldDescription descricao = campo("DESCRICAO", "Descrição", ControlKind::UpperText);
    descricao.maxLength = 14;
    FieldDescription dia = campo("DIA", "Dia", ControlKind::Number);
    dia.maxLength = 2;
    FieldDescription mes = campo("MES", "Mês", ControlKind::Number);
    mes.maxLength = 2;
    FieldDescription ano = campo("ANO", "Ano", ControlKind::Number);
    ano.maxLength = 4;
    d.fields = {descricao, dia, mes, ano};
    d.focusOnNew = d.focusOnEdit = u("DESCRICAO");
    d.searchList = u("cdsFeriado");
    d.width = 520;
    d.height = 420;
    return d;
}

// Describes a timetable as three pairs of entry and exit, followed by the tolerance. CODIGO is
// shown in the list but has no field, so it cannot be typed. A new row starts with the focus on
// TOLERANCIA although that field stands last in the order.
RegisterDescription descricaoHorariosTrabalho()
{
    RegisterDescription d;
    d.formClass = u("TFrmHorariosTrab");
    d.caption = u("Cadastro de Horários de Trabalho");
    d.nomeform = u("FRMHORARIOSTRAB");
    SourceDescription s = fonte("tblHORARIOS_TRABAHO", "SELECT * FROM HORARIOS_TRABALHO",
                                {col("CODIGO", "Código"), col("MANHA_ENTRADA", "1ª Entrada"),
                                 col("MANHA_SAIDA", "1ª Saída"), col("TARDE_ENTRADA", "2ª Entrada"),
                                 col("TARDE_SAIDA", "2ª Saída"), col("NOITE_ENTRADA", "3ª Entrada"),
                                 col("NOITE_SAIDA", "3ª Saída")});
    s.rereadAfterInsert = false;
    d.sources = {s};
    std::vector<FieldDescription> fields;
    // The first element is written as std::pair so that the compiler can tell the type of the
    // list, a pair of two const char*; the other braces then take that type. Without it the loop
    // would not compile. The captions repeat the column titles given above and should be changed
    // with them.
    for (auto [field, caption] : {std::pair{"MANHA_ENTRADA", "1ª Entrada"}, {"MANHA_SAIDA", "1ª Saída"},
                                  {"TARDE_ENTRADA", "2ª Entrada"}, {"TARDE_SAIDA", "2ª Saída"},
                                  {"NOITE_ENTRADA", "3ª Entrada"}, {"NOITE_SAIDA", "3ª Saída"}}) {
        FieldDescription f = campo(field, caption);
        // Five characters are room for a time such as "07:30". The fields are of the default Text
        // kind, so no mask supplies the colon.
        f.maxLength = 5;
        fields.push_back(f);
    }
    fields.push_back(campo("TOLERANCIA", "Tolerância", ControlKind::Number));
    d.fields = std::move(fields);
    d.focusOnNew = u("TOLERANCIA");
    d.askDelete = false;
    d.rightInsert = d.rightEdit = d.rightDelete = QString();
    d.width = 640;
    d.height = 440;
    return d;
}

} // namespace registers
