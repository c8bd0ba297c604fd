#include "employees/forms/TfFuncionaDescricao.h"

#include "data/AgenciaConta.h"
#include "data/Nacionalidades.h"
#include "employees/forms/CodigoDesligamento.h"

#include "employees/BeneficioRpps.h"

namespace employees::forms {

using registers::ControlKind;
using registers::FieldDescription;

namespace {

FieldDescription campo(int source, const QString& group, const char* field, const QString& caption,
                       ControlKind kind = ControlKind::UpperText)
{
    FieldDescription f;
    f.field = QString::fromLatin1(field);
    f.caption = caption;
    f.kind = kind;
    f.source = source;
    f.group = group;
    return f;
}

FieldDescription lista(int source, const QString& group, const char* field, const QString& caption,
                       QStringList items, int storeChars, QStringList values = {})
{
    FieldDescription f = campo(source, group, field, caption, ControlKind::List);
    f.items = std::move(items);
    f.storeChars = storeChars;
    f.values = std::move(values);
    return f;
}

FieldDescription codigo(int source, const QString& group, const char* field, const QString& caption,
                        const char* searchList, const QString& nameSql, const char* key = "CODIGO")
{
    FieldDescription f = campo(source, group, field, caption + QStringLiteral(" (F2)"), ControlKind::Code);
    f.searchList = QString::fromLatin1(searchList);
    f.searchKey = QString::fromLatin1(key);
    f.nameSql = nameSql;
    return f;
}

QString nomeDe(const char* table, const char* column = "NOME")
{
    return QStringLiteral("SELECT %1 AS NOME FROM %2 WHERE CODIGO = :CODIGO")
        .arg(QString::fromLatin1(column), QString::fromLatin1(table));
}

// The municipality's name and state (the first whose code begins with the one stored).
const QString kMunicipio = QStringLiteral(
    "SELECT FIRST 1 NOME_MUNICIPIO || ' - ' || COALESCE(COD_UF, '') AS NOME FROM MUNICIPIO "
    "WHERE COD_IBGE STARTING WITH :CODIGO ORDER BY NOME_MUNICIPIO ASC");

} // namespace

void adicionarCamposTcm(std::vector<registers::FieldDescription>& f, int source, const QStringList& ufs)
{
    // Each list stores the letter that begins its item.
    auto tcmCampo = [&](FieldDescription x) {
        x.ufs = ufs;
        f.push_back(x);
    };
    const int T = source;
    const QString cla = kGruposTcm[0], nom = kGruposTcm[1], amp = kGruposTcm[2], des = kGruposTcm[3],
                  rei = kGruposTcm[4], com = kGruposTcm[5];
    const QStringList atos = {QStringLiteral("A - Ato"), QStringLiteral("D - Decreto"), QStringLiteral("P - Portaria"),
                              QStringLiteral("C - Contrato")};
    const QStringList amparos = {QStringLiteral("J - Decisão Judicial"), QStringLiteral("M - Lei Municipal"),
                                 QStringLiteral("E - Lei Estadual"),     QStringLiteral("F - Lei Federal"),
                                 QStringLiteral("G - CLT"),              QStringLiteral("C - Constituição Federal")};
    tcmCampo(campo(T, cla, "DATA_POSSE", QStringLiteral("Data da Posse"), ControlKind::Date));
    tcmCampo(codigo(T, cla, "TIPO_DE_CARGO", QStringLiteral("Tipo de Cargo"), "cdsFindTipoCargoTCM",
                    QStringLiteral("SELECT DESCRICAO AS NOME FROM TCM_CE_TIPO_CARGO WHERE CODIGO = :CODIGO")));
    tcmCampo(lista(T, cla, "F_INGRESSO", QStringLiteral("Forma de Ingresso"),
                   {QStringLiteral("C - Nomeação para cargo efetivo"), QStringLiteral("M - Emprego público"),
                    QStringLiteral("N - Cargo comissionado"), QStringLiteral("T - Contratação por tempo determinado"),
                    QStringLiteral("R - Regime especial"), QStringLiteral("D - Contratação temporária (autônomo)"),
                    QStringLiteral("G - Estágio ou bolsa"), QStringLiteral("E - Eleição"),
                    QStringLiteral("P - Beneficiário de pensão"), QStringLiteral("V - Convênio"),
                    QStringLiteral("S - Cargo político-administrativo")},
                   1));
    tcmCampo(lista(T, cla, "SIT_FUNC", QStringLiteral("Situação Funcional"),
                   {QStringLiteral("1-ATIVO"), QStringLiteral("2-INATIVO"), QStringLiteral("3-PENSIONISTA")}, 1));
    tcmCampo(lista(T, cla, "TR_SERV_PUBLICO", QStringLiteral("Relação com o Serviço Público"),
                   {QStringLiteral("J - Cargo efetivo"), QStringLiteral("M - Emprego público"),
                    QStringLiteral("E - Cargo comissionado"), QStringLiteral("L - Cargo eletivo"),
                    QStringLiteral("F - Estagiário ou bolsista"), QStringLiteral("H - Contrato de prestação de serviço"),
                    QStringLiteral("I - Regime especial"), QStringLiteral("P - Pensionista"),
                    QStringLiteral("V - Convênio"), QStringLiteral("S - Cargo político-administrativo")},
                   1));
    tcmCampo(lista(T, cla, "REG_FUNC", QStringLiteral("Regime Funcional"),
                   {QStringLiteral("E - Estatutário"), QStringLiteral("C - CLT"),
                    QStringLiteral("A - Administrativo especial"), QStringLiteral("P - Político-administrativo"),
                    QStringLiteral("L - Licitação"), QStringLiteral("R - Regulamento municipal")},
                   1));
    tcmCampo(lista(T, cla, "REG_PREV", QStringLiteral("Regime Previdenciário"),
                   {QStringLiteral("G - Geral"), QStringLiteral("P - Próprio")}, 1));
    tcmCampo(campo(T, nom, "NUM_EXPED", QStringLiteral("Número")));
    tcmCampo(campo(T, nom, "DATA_EXPED", QStringLiteral("Data"), ControlKind::Date));
    tcmCampo(lista(T, nom, "TIPO_EXPED", QStringLiteral("Tipo"), atos, 1));
    tcmCampo(campo(T, amp, "NUM_AMPARO", QStringLiteral("Número")));
    tcmCampo(campo(T, amp, "DATA_AMPARO", QStringLiteral("Data"), ControlKind::Date));
    tcmCampo(campo(T, amp, "DATA_PUBLI_AMPARO", QStringLiteral("Publicação"), ControlKind::Date));
    tcmCampo(lista(T, amp, "TIPO_AMPARO", QStringLiteral("Tipo"), amparos, 1));
    tcmCampo(campo(T, des, "NUM_EXPED_DESLIG", QStringLiteral("Número")));
    tcmCampo(campo(T, des, "DATA_EXPED_DESLIG", QStringLiteral("Data"), ControlKind::Date));
    tcmCampo(campo(T, des, "DATA_PUBLI_DESLIG", QStringLiteral("Publicação"), ControlKind::Date));
    tcmCampo(lista(T, des, "TIPO_EXPED_DESLIG", QStringLiteral("Tipo"), atos, 1));
    tcmCampo(lista(T, des, "TIPO_DESLIG", QStringLiteral("Tipo de Desligamento"),
                   {QStringLiteral("A - Aposentadoria"), QStringLiteral("O - Morte"), QStringLiteral("D - Demissão"),
                    QStringLiteral("E - Exoneração"), QStringLiteral("I - Dispensa"),
                    QStringLiteral("F - Fim de contrato"), QStringLiteral("X - Extinção do cargo"),
                    QStringLiteral("M - Fim de mandato eletivo"), QStringLiteral("P - Perda de mandato eletivo"),
                    QStringLiteral("T - Extinção de mandato"), QStringLiteral("R - Renúncia de mandato"),
                    QStringLiteral("C - Cassação"), QStringLiteral("B - Perda do benefício"),
                    QStringLiteral("V - Fim do convênio"), QStringLiteral("S - Cargo político-administrativo")},
                   1));
    tcmCampo(campo(T, des, "MATRIC_PEN", QStringLiteral("Matrícula do Pensionista"), ControlKind::Number));
    tcmCampo(lista(T, rei, "TIPORA", QStringLiteral("Tipo de Reingresso"),
                   {QStringLiteral("I - Reintegração"), QStringLiteral("C - Recondução"), QStringLiteral("V - Reversão"),
                    QStringLiteral("R - Readmissão"), QStringLiteral("A - Aproveitamento"),
                    QStringLiteral("F - Reinclusão de benefício")},
                   1));
    tcmCampo(campo(T, rei, "NUM_EXPED_RA", QStringLiteral("Número do Ato")));
    tcmCampo(campo(T, rei, "DATA_EXPED_RA", QStringLiteral("Data do Ato"), ControlKind::Date));
    tcmCampo(lista(T, rei, "TIPO_EXPED_RA", QStringLiteral("Tipo do Ato"), atos, 1));
    tcmCampo(campo(T, rei, "NUM_AMP_RA", QStringLiteral("Número do Amparo")));
    tcmCampo(campo(T, rei, "DATA_AMP_RA", QStringLiteral("Data do Amparo"), ControlKind::Date));
    tcmCampo(lista(T, rei, "T_AMP_RA", QStringLiteral("Tipo do Amparo"), amparos, 1));
    tcmCampo(campo(T, com, "NUM_EXP_CCOMISS", QStringLiteral("Número")));
    tcmCampo(campo(T, com, "DTA_EXP_CCOMISS", QStringLiteral("Data"), ControlKind::Date));
    tcmCampo(lista(T, com, "TIPO_EXP_CCOMISS", QStringLiteral("Tipo"), atos, 1));
}

void adicionarCamposBeneficio(std::vector<registers::FieldDescription>& f, int source, const QString& page,
                              const QStringList& ufs)
{
    auto b = [&](FieldDescription x) {
        x.ufs = ufs;
        x.page = page;
        f.push_back(x);
    };
    const int B = source;
    const QString apo = kGruposBeneficio[0], pen = kGruposBeneficio[1], ben = kGruposBeneficio[2];
    b(lista(B, apo, "TPBENEFICIARIO", QStringLiteral("Tipo de Beneficiário"), ItensTipoBeneficiario(), 1));
    b(lista(B, apo, "TPBENEFICIO", QStringLiteral("Tipo de Benefício"), ItensTipoBeneficio(), 1));
    b(campo(B, apo, "DTREGAPON", QStringLiteral("Data do Registro da Aposentadoria"), ControlKind::Date));
    b(lista(B, pen, "TPDEP", QStringLiteral("Relação com o Ex-servidor"), ItensRelacaoPensionista(), 2));
    FieldDescription ex = codigo(B, pen, "MATRICULA_EXSERV", QStringLiteral("Matrícula do Ex-servidor"),
                                 "cdsFindVincFunc",
                                 QStringLiteral("SELECT F.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON "
                                                "F.MATRICULA = V.CD_FUNCIONA WHERE V.MATRICULA = :CODIGO"),
                                 "MATRICULA");
    ex.maxLength = 7;
    b(ex);
    b(lista(B, pen, "TPDOCDEP", QStringLiteral("Documento Comprobatório"), ItensDocumentoDependente(), 1));
    FieldDescription cpf = campo(B, pen, "CPF_EXSERV", QStringLiteral("CPF do Ex-servidor"), ControlKind::Masked);
    cpf.mask = QStringLiteral("000.000.000-00;_");
    b(cpf);
    b(campo(B, pen, "NOME_EXSERV", QStringLiteral("Nome do Ex-servidor")));
    b(campo(B, ben, "DTCONSBENEF", QStringLiteral("Data da Concessão"), ControlKind::Date));
    b(campo(B, ben, "NUMACORDAO", QStringLiteral("Número do Acórdão")));
    b(campo(B, ben, "NUMPROCTCM", QStringLiteral("Número do Processo no TCM")));
}

registers::RegisterDescription descricaoFunciona()
{
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TfFunciona");
    d.caption = QStringLiteral("Cadastro de Funcionários");
    d.nomeform = QStringLiteral("Ffunciona");
    d.codigoform = QStringLiteral("P7820030");
    d.width = 1240;
    d.height = 800;

    registers::SourceDescription pessoa;
    pessoa.index = kFontePessoa;
    pessoa.dataset = QStringLiteral("TblFuncionario");
    pessoa.keys = {QStringLiteral("MATRICULA")};
    pessoa.openOnStart = false;
    registers::SourceDescription vinculo;
    vinculo.index = kFonteVinculo;
    vinculo.dataset = QStringLiteral("tblVincFunc");
    vinculo.keys = {QStringLiteral("CODIGO")};
    vinculo.openOnStart = false;
    registers::SourceDescription sagres;
    sagres.index = kFonteSagresPa;
    sagres.dataset = QStringLiteral("TdmSagres.IBQVINC_FUNC_SAGRESPA");
    sagres.openOnStart = false;
    registers::SourceDescription tcm;
    tcm.index = kFonteTcm;
    tcm.dataset = QStringLiteral("TblFunc_TCM_CE");
    tcm.openOnStart = false;
    tcm.rereadAfterInsert = false;
    registers::SourceDescription beneficio;
    beneficio.index = kFonteBeneficio;
    beneficio.dataset = QStringLiteral("IBQBeneficioRPPS");
    beneficio.openOnStart = false;
    beneficio.rereadAfterInsert = false;
    d.sources = {pessoa, vinculo, sagres, tcm, beneficio};

    d.onNew = {{QStringLiteral("TIPO_PIS_PASEP"), QStringLiteral("2"), kFontePessoa},
               {QStringLiteral("DATAREG"), registers::kToday, kFontePessoa},
               {QStringLiteral("ALVARA_16ANOS"), QStringLiteral("N"), kFontePessoa}};
    d.focusOnNew = QStringLiteral("NOME");
    d.focusOnEdit = QStringLiteral("NOME");

    const int P = kFontePessoa;
    const QString id = kGruposPessoa[0], doc = kGruposPessoa[1], end = kGruposPessoa[2], fam = kGruposPessoa[3];
    auto& f = d.fields;
    f.push_back(campo(P, id, "MATRICULA", QStringLiteral("Código"), ControlKind::ReadOnly));
    f.push_back(campo(P, id, "NOME", QStringLiteral("Nome")));
    f.push_back(campo(P, id, "DATANASC", QStringLiteral("Data de Nascimento"), ControlKind::Date));
    f.push_back(campo(P, id, "SEXO", QStringLiteral("Sexo (F/M)")));
    f.push_back(lista(P, id, "ESTADO_CIVIL", QStringLiteral("Estado Civil"),
                      {QStringLiteral("S - Solteiro(a)"), QStringLiteral("C - Casado(a)"), QStringLiteral("V - Viúvo(a)"),
                       QStringLiteral("J - Judicialmente Separado(a)"), QStringLiteral("D - Divorciado(a)"),
                       QStringLiteral("E - União Estável")},
                      1, {QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("V"), QStringLiteral("J"),
                          QStringLiteral("D"), QStringLiteral("E")}));
    // The row keeps the item's older text (other programs and the exports read it); the list
    // shows it spelt out.
    f.push_back(lista(P, id, "NACIONALIDADE", QStringLiteral("Nacionalidade"), data::nacionalidadesExibidas(), 0,
                      data::nacionalidadesGravadas()));
    f.push_back(codigo(P, id, "CD_NATURALIDADE", QStringLiteral("Naturalidade"), "cdsFindMunicipio", kMunicipio,
                       "COD_IBGE"));
    f.push_back(campo(P, id, "CID_NASC_ESTRANGEIRO", QStringLiteral("Cidade de Nascimento")));
    f.push_back(campo(P, id, "PAIS_ESTRANGEIRO", QStringLiteral("País de Nascimento")));
    f.push_back(lista(P, id, "CAPCIVIL", QStringLiteral("Capacidade Civil"),
                      {QStringLiteral("1 CAPAZ"), QStringLiteral("2 INCAPAZ"), QStringLiteral("3 INTERDITO"),
                       QStringLiteral("4 RELATIVAMENTE INCAPAZ")},
                      0));
    f.push_back(campo(P, id, "ALVARA_16ANOS", QStringLiteral("Alvará p/ menor de 16 anos (S/N)")));
    f.push_back(lista(P, id, "RACA_COR", QStringLiteral("Raça/Cor"),
                      {QStringLiteral("1 - Branca"), QStringLiteral("2 - Preta"), QStringLiteral("3 - Amarela"),
                       QStringLiteral("4 - Parda"), QStringLiteral("5 - Indígena")},
                      1));
    f.push_back(lista(P, id, "RELIGIAO_CULTO", QStringLiteral("Religião/Culto"),
                      {QStringLiteral("1 - Católica"), QStringLiteral("2 - Evangélica"), QStringLiteral("3 - Espírita"),
                       QStringLiteral("4 - Afro-brasileira"), QStringLiteral("5 - Sem religião"),
                       QStringLiteral("6 - Não declarada"), QStringLiteral("7 - Outra")},
                      1));
    f.push_back(campo(P, id, "RELIGIAO_CULTO_OUTRO", QStringLiteral("Outra Religião")));
    f.push_back(campo(P, id, "EMAIL", QStringLiteral("E-mail"), ControlKind::Text));
    f.push_back(campo(P, id, "ANOADIMISS", QStringLiteral("Ano do 1º Emprego"), ControlKind::Number));
    f.push_back(campo(P, id, "DATAREG", QStringLiteral("Data do Cadastro"), ControlKind::ReadOnly));
    f.push_back(campo(P, id, "DTA_ALTERACAO", QStringLiteral("Data da Alteração"), ControlKind::Date));

    FieldDescription cpf = campo(P, doc, "CPF", QStringLiteral("CPF"), ControlKind::Masked);
    cpf.mask = QStringLiteral("999999999-99;_");
    f.push_back(cpf);
    f.push_back(campo(P, doc, "RG", QStringLiteral("RG")));
    f.push_back(campo(P, doc, "ORG_EMISSOR", QStringLiteral("Órgão Emissor")));
    f.push_back(campo(P, doc, "RG_UFORGEMIS", QStringLiteral("UF do RG")));
    f.push_back(campo(P, doc, "DATA_EMISS_RG", QStringLiteral("Emissão do RG"), ControlKind::Date));
    f.push_back(campo(P, doc, "CTPS", QStringLiteral("CTPS")));
    f.push_back(campo(P, doc, "SERIE_CTPS", QStringLiteral("Série")));
    f.push_back(campo(P, doc, "UF_CTPS", QStringLiteral("UF da CTPS")));
    f.push_back(campo(P, doc, "DATA_EMISS_CTPS", QStringLiteral("Emissão da CTPS"), ControlKind::Date));
    FieldDescription pis = campo(P, doc, "PIS_PASEP", QStringLiteral("PIS/PASEP"), ControlKind::Masked);
    pis.mask = QStringLiteral("9999999999-9;_");
    f.push_back(pis);
    f.push_back(lista(P, doc, "TIPO_PIS_PASEP", QStringLiteral("Tipo"),
                      {QStringLiteral("1 - PIS"), QStringLiteral("2 - PASEP"), QStringLiteral("3 - Não se aplica")}, 1));
    f.push_back(campo(P, doc, "DATA_CAD_PASEP", QStringLiteral("Cadastro PIS/PASEP"), ControlKind::Date));
    f.push_back(campo(P, doc, "T_ELEITOR", QStringLiteral("Título de Eleitor"), ControlKind::Number));
    f.push_back(campo(P, doc, "ZONA_ELEITORAL", QStringLiteral("Zona"), ControlKind::Number));
    f.push_back(campo(P, doc, "SECAO_ELEITORAL", QStringLiteral("Seção"), ControlKind::Number));
    f.push_back(campo(P, doc, "CNH", QStringLiteral("CNH"), ControlKind::Number));
    f.push_back(campo(P, doc, "POREM", QStringLiteral("Nº do Conselho")));
    f.push_back(campo(P, doc, "DTA_VAL_NRCONSELHO", QStringLiteral("Validade do Conselho"), ControlKind::Date));

    f.push_back(campo(P, end, "RUA", QStringLiteral("Rua")));
    f.push_back(campo(P, end, "NRUA", QStringLiteral("Número")));
    f.push_back(campo(P, end, "COMPLEMENTO", QStringLiteral("Complemento")));
    f.push_back(campo(P, end, "BAIRRO", QStringLiteral("Bairro")));
    FieldDescription cep = campo(P, end, "CEP", QStringLiteral("CEP"), ControlKind::Masked);
    cep.mask = QStringLiteral("00000-000;_");
    f.push_back(cep);
    f.push_back(codigo(P, end, "COD_IBGE", QStringLiteral("Município"), "cdsFindMunicipio", kMunicipio, "COD_IBGE"));
    FieldDescription tel1 = campo(P, end, "TELEFONE1", QStringLiteral("Telefone Residencial"), ControlKind::Masked);
    tel1.mask = QStringLiteral("(00)0000-0000;_");
    f.push_back(tel1);
    FieldDescription tel2 = tel1;
    tel2.field = QStringLiteral("TELEFONE2");
    tel2.caption = QStringLiteral("Telefone Comercial");
    tel2.objectName.clear();
    f.push_back(tel2);
    f.push_back(lista(P, end, "SIT_IMOVEL", QStringLiteral("Situação do Imóvel"),
                      {QStringLiteral("1 - Próprio"), QStringLiteral("2 - Alugado"), QStringLiteral("3 - Cedido"),
                       QStringLiteral("4 - Outros")},
                      1));
    f.push_back(campo(P, end, "SIT_IMOVEL_OUTROS", QStringLiteral("Outra Situação")));

    f.push_back(campo(P, fam, "PAI", QStringLiteral("Pai")));
    f.push_back(campo(P, fam, "MAE", QStringLiteral("Mãe")));
    f.push_back(campo(P, fam, "NOMECONJUGE", QStringLiteral("Cônjuge")));
    f.push_back(campo(P, fam, "CPFCONJUGE", QStringLiteral("CPF do Cônjuge"), ControlKind::Number));
    f.push_back(campo(P, fam, "DATA_NASCCONJUGE", QStringLiteral("Nascimento do Cônjuge"), ControlKind::Date));
    f.push_back(lista(P, fam, "GRAU_INSTRUCAO", QStringLiteral("Grau de Instrução"),
                      {QStringLiteral("01 - Analfabeto"), QStringLiteral("02 - Ensino Infantil Incompleto"),
                       QStringLiteral("03 - Ensino Fundamental Incompleto até 4ª Série"),
                       QStringLiteral("04 - Ensino Fundamental Incompleto até 8ª Série"),
                       QStringLiteral("05 - Ensino Fundamental"), QStringLiteral("06 - Ensino Médio Incompleto"),
                       QStringLiteral("07 - Ensino Médio"), QStringLiteral("08 - Superior Incompleto"),
                       QStringLiteral("09 - Superior Completo"), QStringLiteral("10 - Mestrado Completo"),
                       QStringLiteral("11 - Doutorado Completo")},
                      2));
    FieldDescription curso = campo(P, fam, "ID_CURSO", QStringLiteral("Curso"), ControlKind::Lookup);
    curso.lookupSql = QStringLiteral("SELECT * FROM CURSO");
    curso.lookupKey = QStringLiteral("ID");
    curso.lookupShow = QStringLiteral("NOME");
    f.push_back(curso);
    FieldDescription espec = curso;
    espec.field = QStringLiteral("ID_ESPECIALIZACAO");
    espec.caption = QStringLiteral("Especialização");
    espec.lookupSql = QStringLiteral("SELECT * FROM ESPECIALIZACAO");
    f.push_back(espec);

    // ---- the bond: "Dados Básicos (F9)"
    const int V = kFonteVinculo;
    const QString vin = kGruposBasicos[0], ban = kGruposBasicos[1], ch = kGruposBasicos[2], est = kGruposBasicos[3];
    f.push_back(campo(V, vin, "MATRICULA", QStringLiteral("Matrícula"), ControlKind::Number));
    f.back().maxLength = 7;
    f.push_back(campo(V, vin, "DAT_ADMISS", QStringLiteral("Admissão"), ControlKind::Date));
    f.push_back(campo(V, vin, "COD_ADM", QStringLiteral("Cód. Admissão"), ControlKind::Number));
    f.back().maxLength = 2;
    f.push_back(campo(V, vin, "DATA_DESLIG", QStringLiteral("Desligamento"), ControlKind::Date));
    // F2 offers the dismissal codes' list (ligarListaDesligamento).
    f.push_back(campo(V, vin, "COD_DESLIG", QStringLiteral("Cód. Desligamento (F2)"), ControlKind::Number));
    f.back().maxLength = 2;
    f.back().objectName = kEditCodigoDesligamento;
    f.push_back(lista(V, vin, "TURNO", QStringLiteral("Turno"),
                      {QStringLiteral("1 - Manhã"), QStringLiteral("2 - Tarde"), QStringLiteral("3 - Noite"),
                       QStringLiteral("4 - Manhã/Tarde"), QStringLiteral("5 - Tarde/Noite"),
                       QStringLiteral("6 - Noite/Manhã")},
                      1));
    f.push_back(campo(V, vin, "PROCESSA", QStringLiteral("Processa em Folha (S/N)")));
    f.push_back(campo(V, vin, "MOTIV_AFAST", QStringLiteral("Motivo")));
    FieldDescription tipo = campo(V, vin, "VINCULO", QStringLiteral("Vínculo"), ControlKind::Lookup);
    tipo.lookupSql = QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY NOME");
    tipo.lookupKey = QStringLiteral("CODIGO");
    tipo.lookupShow = QStringLiteral("NOME");
    f.push_back(tipo);

    f.push_back(campo(V, ban, "BANCO", QStringLiteral("Banco"), ControlKind::Number));
    f.back().maxLength = 3;
    f.push_back(campo(V, ban, "AGENCIA", QStringLiteral("Agência")));
    f.back().tip = data::kDicaAgencia;
    f.back().maxLength = 5;
    f.push_back(campo(V, ban, "CONTA", QStringLiteral("Conta")));
    f.back().maxLength = 12;
    f.push_back(lista(V, ban, "TIPO_CONTA", QStringLiteral("Tipo de Conta"),
                      {QStringLiteral("1 - Conta Corrente"), QStringLiteral("2 - Poupança"),
                       QStringLiteral("3 - Cartão Salário"), QStringLiteral("4 - DOC"),
                       QStringLiteral("7 - Conta Salário")},
                      1));

    f.push_back(campo(V, ch, "HORAS_TRAB", QStringLiteral("Carga Horária Mensal"), ControlKind::Number));
    f.push_back(campo(V, ch, "HORA_SEM", QStringLiteral("Horas Semanais"), ControlKind::Number));
    f.push_back(campo(V, ch, "HORAS_DIA", QStringLiteral("Horas por Dia"), ControlKind::Number));
    f.push_back(campo(V, ch, "CH_ADIC", QStringLiteral("Carga Horária Adicional"), ControlKind::Number));

    f.push_back(codigo(V, est, "CARGO", QStringLiteral("Cargo"), "cdsFindCargo", nomeDe("CARGOS")));
    f.push_back(codigo(V, est, "FUNCAO", QStringLiteral("Função"), "cdsFindCargo", nomeDe("CARGOS")));
    f.push_back(codigo(V, est, "CD_NIVSAL", QStringLiteral("Nível Salarial"), "cdsFindNivSal",
                       QStringLiteral("SELECT COALESCE(REF, '') || ' - ' || SALARIO AS NOME FROM NIVEL_SALARIO "
                                      "WHERE CODIGO = :CODIGO")));
    f.push_back(codigo(V, est, "ORGAO", QStringLiteral("Órgão"), "cdsFindOrgao", nomeDe("ORGAO")));
    f.push_back(codigo(V, est, "CD_UNID_ORC", QStringLiteral("Unidade Orçamentária"), "cdsFindUnidOrc",
                       nomeDe("UNID_ORC")));
    f.push_back(codigo(V, est, "SETOR", QStringLiteral("Setor"), "cdsFindSetorOrgao", nomeDe("SETOR")));
    f.push_back(codigo(V, est, "LOTACAO", QStringLiteral("Lotação"), "cdsFindLotacao", nomeDe("LOTACAO")));
    f.push_back(codigo(V, est, "DEPARTAMENTO", QStringLiteral("Departamento"), "cdsFindDepto", nomeDe("DEPARTAMENTO")));
    f.push_back(codigo(V, est, "FONTE", QStringLiteral("Fonte"), "cdsFindFonte", nomeDe("FONTE")));
    f.push_back(campo(V, est, "OBSERVACAO", QStringLiteral("Observação")));

    FieldDescription sit = campo(kFonteSagresPa, kGruposBasicos[4], "CD_SITFUNCSAGRES",
                                 QStringLiteral("Situação do Cargo (SAGRES)"), ControlKind::Number);
    sit.ufs = {QStringLiteral("PA")};
    f.push_back(sit);
    FieldDescription proc = campo(kFonteSagresPa, kGruposBasicos[4], "NUMPROCESSTCMPA",
                                  QStringLiteral("Nº do Processo (TCM-PA)"));
    proc.ufs = {QStringLiteral("PA")};
    f.push_back(proc);

    // ---- the bond: "Dados Complementares (F10)"
    const QString prev = kGruposComplementares[0], sitc = kGruposComplementares[1];
    f.push_back(lista(V, prev, "AGENT_NOCIV", QStringLiteral("Exposição a Agentes Nocivos"),
                      {QStringLiteral("00 - Nunca esteve exposto"), QStringLiteral("01 - Não exposto (já esteve)"),
                       QStringLiteral("02 - Exposto (aposentadoria especial aos 15 anos)"),
                       QStringLiteral("03 - Exposto (aposentadoria especial aos 20 anos)"),
                       QStringLiteral("04 - Exposto (aposentadoria especial aos 25 anos)"),
                       QStringLiteral("05 - Não exposto (mais de um vínculo)"),
                       QStringLiteral("06 - Não exposto, já esteve (mais de um vínculo)"),
                       QStringLiteral("07 - Exposto 15 anos (mais de um vínculo)"),
                       QStringLiteral("08 - Exposto 20 anos (mais de um vínculo)"),
                       QStringLiteral("09 - Exposto 25 anos (mais de um vínculo)")},
                      2));
    f.push_back(campo(V, prev, "INSS_OUTRO", QStringLiteral("INSS pago em outra empresa"), ControlKind::Money));
    f.push_back(campo(V, prev, "BASE_PM", QStringLiteral("Base Previdência Municipal"), ControlKind::Money));
    f.push_back(campo(V, prev, "ANUENIO", QStringLiteral("Início do Anuênio"), ControlKind::Date));
    f.push_back(campo(V, prev, "ANUENIOFIM", QStringLiteral("Fim do Anuênio"), ControlKind::Date));

    f.push_back(lista(V, sitc, "SITUACAO_FUNCIONAL", QStringLiteral("Situação Funcional"),
                      {QStringLiteral("01 - Em exercício"), QStringLiteral("02 - Exonerado"),
                       QStringLiteral("03 - Licenciado com vencimentos"), QStringLiteral("04 - Licenciado sem vencimentos"),
                       QStringLiteral("05 - Cedido com ônus"), QStringLiteral("06 - Cedido sem ônus"),
                       QStringLiteral("07 - Requisitado com ônus"), QStringLiteral("08 - Requisitado sem ônus"),
                       QStringLiteral("09 - Demitido"), QStringLiteral("10 - Em disponibilidade"),
                       QStringLiteral("11 - Falecido"), QStringLiteral("12 - Aposentado"),
                       QStringLiteral("13 - Preso"), QStringLiteral("14 - Beneficiário de pensão.")},
                      2, {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                          QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"),
                          QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                          QStringLiteral("13"), QString()}));
    f.push_back(lista(V, sitc, "CATEGORIA_SITUACAO", QStringLiteral("Categoria"),
                      {QStringLiteral("1 - Servidor de carreira do próprio órgão"),
                       QStringLiteral("2 - Comissionado sem vínculo"), QStringLiteral("3 - Servindo em outro órgão"),
                       QStringLiteral("4 - Inativo"), QStringLiteral("5 - Instituidor de pensão por morte"),
                       QStringLiteral("6 - Do quadro de outro órgão"),
                       QStringLiteral("7 - Contrato temporário de excepcional interesse público"),
                       QStringLiteral("8 - Outros")},
                      1));
    f.push_back(campo(V, sitc, "DTA_INI_CONTR_TEMP", QStringLiteral("Início do Contrato Temporário"), ControlKind::Date));
    f.push_back(campo(V, sitc, "DTA_FIM_CONTR_TEMP", QStringLiteral("Fim do Contrato Temporário"), ControlKind::Date));
    f.push_back(campo(V, sitc, "DTA_ALTERACAOVF", QStringLiteral("Data da Alteração"), ControlKind::Date));
    FieldDescription cat = codigo(V, sitc, "CD_CATEGORIATRAB", QStringLiteral("Categoria do Trabalhador"),
                                  "cdsFindCategoria", nomeDe("CATEGORIA_TRABALHADOR", "DESCRICAO"));
    f.push_back(cat);
    f.push_back(codigo(V, sitc, "LOTACAO2", QStringLiteral("Segunda Lotação"), "cdsFindLotacao", nomeDe("LOTACAO")));
    f.push_back(codigo(V, sitc, "CD_ORGAO_CONCURSO", QStringLiteral("Órgão do Concurso"), "cdsFindOrgao",
                       nomeDe("ORGAO")));
    FieldDescription teto = campo(V, sitc, "TETO_MUNICIPAL", QStringLiteral("Considera no teto municipal"),
                                  ControlKind::Check);
    f.push_back(teto);
    FieldDescription siope = campo(V, sitc, "SITUACAO_SIOPE",
                                   QStringLiteral("Profissional da educação fora da manutenção do ensino (SIOPE)"),
                                   ControlKind::Check);
    f.push_back(siope);

    const QString ma = kGruposComplementares[2], rn = kGruposComplementares[3];
    auto porEstado = [&](FieldDescription x, const char* uf) {
        x.ufs = {QString::fromLatin1(uf)};
        f.push_back(x);
    };
    porEstado(campo(V, ma, "NUM_LEI", QStringLiteral("Nº da Lei")), "MA");
    porEstado(campo(V, ma, "DATA_LEI", QStringLiteral("Data da Lei"), ControlKind::Date), "MA");
    porEstado(campo(V, ma, "DATA_PUBLIC", QStringLiteral("Publicação"), ControlKind::Date), "MA");
    porEstado(lista(V, ma, "TIPO_LEI", QStringLiteral("Tipo do Ato"),
                    {QStringLiteral("J - Decisão Judicial"), QStringLiteral("M - Lei Municipal"),
                     QStringLiteral("E - Lei Estadual"), QStringLiteral("F - Lei Federal"), QStringLiteral("G - CLT"),
                     QStringLiteral("C - Constituição Federal")},
                    1),
              "MA");
    porEstado(campo(V, rn, "DEDICACAO_EXCLUSIVA_SIAI", QStringLiteral("Dedicação Exclusiva"), ControlKind::Check), "RN");
    porEstado(campo(V, rn, "INSTITUIDOR_PENSAO_SIAI", QStringLiteral("Matrícula do Instituidor"), ControlKind::Number),
              "RN");
    porEstado(campo(V, rn, "DTA_INCLUSAO_SIAI", QStringLiteral("Data de Inclusão"), ControlKind::Date), "RN");
    // ---- CE: the court record, "Dados do Tcm - (F7)".
    adicionarCamposTcm(f, kFonteTcm, {QStringLiteral("CE")});
    // ---- CE: a retired or pensioner bond's benefit row, "Dados Aposentados (F11)".
    adicionarCamposBeneficio(f, kFonteBeneficio, QString(), {QStringLiteral("CE")});
    return d;
}

} // namespace employees::forms
