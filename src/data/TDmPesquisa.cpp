#include "data/TDmPesquisa.h"

#include "data/LeituraSagresPB.h"
#include "data/TDm.h"
#include "platform/dataset/DatasetError.h"

#include <QRegularExpression>

namespace {
namespace dmpesquisa_impl {

// One list: its statement, its parameters in order ("NAME=Caption", private
// parameters without a caption) and its fields with their display labels.
struct ListDef
{
    const char* name;
    const char* sql;
    const char* params;     // "CODIGO=Código|NOME=Nome|PRIV_DESATIVADO"
    const char* fields;     // "CODIGO=Código|NOME=Nome"
    bool sagres;
};

// Text of a number column for like.
#define ZZ_TXT(col) "CAST(" col " AS VARCHAR(20))"

// The shipped reference lists keep their accents; their names are searched and
// ordered without regard to accents or case ("SAO" finds "SÃO PAULO").
#define ZZ_AI(col) col " COLLATE UNICODE_CI_AI"

// The bonds' common head: registration, person, CPF.
#define ZZ_BOND_COLS "SELECT V.MATRICULA, F.NOME, F.CPF, V.CD_FUNCIONA, V.CODIGO, V.ATIVO FROM VINCULOS_FUNCIONARIO V " \
                     "JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
#define ZZ_BOND_SEARCH "(V.MATRICULA LIKE :MATRICULA OR F.NOME LIKE :NOME OR F.CPF LIKE :CPF)"
#define ZZ_BOND_PARAMS "MATRICULA=Matrícula|NOME=Nome|CPF=CPF"
#define ZZ_BOND_FIELDS "MATRICULA=Matrícula|NOME=Nome|CPF=CPF|CD_FUNCIONA=Cód. Pessoa|CODIGO=Cód. Vínculo|ATIVO=Ativo"

const ListDef kLists[] = {
    {"cdsFindOrgao",
     "SELECT O.CODIGO, O.NOME, O.NUM_ORGAO FROM ORGAO O WHERE (" ZZ_TXT("O.CODIGO") " LIKE :CODIGO OR O.NOME LIKE :NOME) "
     "ORDER BY O.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|NUM_ORGAO=Número", false},
    {"cdsFindMunicipio",
     "SELECT M.COD_IBGE, M.NOME_MUNICIPIO, M.COD_UF FROM MUNICIPIO M WHERE (M.COD_IBGE LIKE :COD_IBGE OR "
     ZZ_AI("M.NOME_MUNICIPIO") " LIKE :NOME) ORDER BY " ZZ_AI("M.NOME_MUNICIPIO") ", M.COD_UF",
     "COD_IBGE=Código|NOME=Nome", "COD_IBGE=Código|NOME_MUNICIPIO=Município|COD_UF=UF", false},
    {"cdsFindCargo",
     "SELECT C.CODIGO, C.NOME, C.SALARIO_BASE, C.CBO FROM CARGOS C WHERE (" ZZ_TXT("C.CODIGO") " LIKE :CODIGO OR "
     "C.NOME LIKE :NOME) ORDER BY C.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|SALARIO_BASE=Salário|CBO=CBO", false},
    {"cdsFindDepto",
     "SELECT D.CODIGO, D.NOME FROM DEPARTAMENTO D WHERE (" ZZ_TXT("D.CODIGO") " LIKE :CODIGO OR D.NOME LIKE :NOME) "
     "AND D.CODIGO <> 0 ORDER BY D.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome", false},
    {"cdsFindLotacao",
     "SELECT L.CODIGO, L.NOME, L.CD_ORGAO FROM LOTACAO L WHERE (" ZZ_TXT("L.CODIGO") " LIKE :CODIGO OR "
     "L.NOME LIKE :NOME) AND L.CODIGO <> 0 ORDER BY L.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|CD_ORGAO=Órgão", false},
    {"cdsFindSetorOrgao",
     "SELECT S.CODIGO, S.NOME, S.CD_ORGAO FROM SETOR S WHERE (" ZZ_TXT("S.CODIGO") " LIKE :CODIGO OR S.NOME LIKE :NOME) "
     "AND (CAST(:PRIV_CD_ORGAO AS INTEGER) IS NULL OR S.CD_ORGAO = :PRIV_CD_ORGAO OR S.CD_ORGAO IS NULL) "
     "ORDER BY S.NOME",
     "CODIGO=Código|NOME=Nome|PRIV_CD_ORGAO", "CODIGO=Código|NOME=Nome|CD_ORGAO=Órgão", false},
    {"cdsFindFonte",
     "SELECT F.CODIGO, F.NOME FROM FONTE F WHERE (" ZZ_TXT("F.CODIGO") " LIKE :CODIGO OR F.NOME LIKE :NOME) "
     "AND F.CODIGO <> 0 ORDER BY F.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome", false},
    {"cdsFindUnidOrc",
     "SELECT U.CODIGO, U.NOME, U.CD_ORGAO, U.NUM_UO FROM UNID_ORC U WHERE (" ZZ_TXT("U.CODIGO") " LIKE :CODIGO OR "
     "U.NOME LIKE :NOME) ORDER BY U.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|CD_ORGAO=Órgão|NUM_UO=Número", false},
    {"cdsFindVincFunc",
     "SELECT V.MATRICULA, F.NOME, F.CPF, V.CD_FUNCIONA, V.CODIGO, V.ATIVO, UG.NOME AS UNIDADE_GESTORA "
     "FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
     "LEFT JOIN ORGAO O ON O.CODIGO = V.ORGAO LEFT JOIN UNIDADES_GESTORAS UG ON UG.CODIGO = O.CD_UG "
     "WHERE " ZZ_BOND_SEARCH " AND (V.ATIVO = 'S' OR V.ATIVO = :PRIV_DESATIVADO) ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS "|PRIV_DESATIVADO", ZZ_BOND_FIELDS "|UNIDADE_GESTORA=Unidade Gestora", false},
    {"cdsFindVincFuncProcessa",
     ZZ_BOND_COLS "WHERE " ZZ_BOND_SEARCH " AND V.PROCESSA = 'S' ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS, ZZ_BOND_FIELDS, false},
    {"cdsFindProventos",
     "SELECT P.CODIGO, P.NOME, P.TIPO, P.OPERACAO, P.ATIVO, P.BLOQ_ALTERACAO FROM PROVENTOS P "
     "WHERE (" ZZ_TXT("P.CODIGO") " LIKE :CODIGO OR P.NOME LIKE :NOME) "
     "AND (P.ATIVO = 'S' OR P.ATIVO IS NULL OR P.ATIVO = :PRIV_DESATIVADO) "
     "ORDER BY P.BLOQ_ALTERACAO DESC, P.NOME",
     "CODIGO=Código|NOME=Nome|PRIV_DESATIVADO",
     "CODIGO=Código|NOME=Nome|TIPO=Tipo|OPERACAO=Operação|ATIVO=Ativo|BLOQ_ALTERACAO=Bloqueado", false},
    {"cdsFindEntidade",
     "SELECT E.CODIGO, E.RAZAO_SOCIAL, E.INSCRICAO FROM ENTIDADE E WHERE (" ZZ_TXT("E.CODIGO") " LIKE :CODIGO OR "
     "E.RAZAO_SOCIAL LIKE :RAZAO_SOCIAL) ORDER BY E.RAZAO_SOCIAL",
     "CODIGO=Código|RAZAO_SOCIAL=Razão Social", "CODIGO=Código|RAZAO_SOCIAL=Razão Social|INSCRICAO=Inscrição", false},
    {"cdsFindCBO",
     "SELECT C.ID_CBO, C.NOME FROM CBO C WHERE (C.ID_CBO LIKE :ID_CBO OR " ZZ_AI("C.NOME") " LIKE :NOME) "
     "AND CHAR_LENGTH(C.ID_CBO) = 6 ORDER BY " ZZ_AI("C.NOME"),
     "ID_CBO=Código|NOME=Nome", "ID_CBO=Código|NOME=Nome", false},
    {"cdsFindSetor",
     "SELECT S.CODIGO, S.NOME, S.CD_ORGAO, S.ATIVO FROM SETOR S WHERE (" ZZ_TXT("S.CODIGO") " LIKE :CODIGO OR "
     "S.NOME LIKE :NOME) ORDER BY S.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|CD_ORGAO=Órgão|ATIVO=Ativo", false},
    {"cdsFindFuncionario",
     "SELECT F.MATRICULA, F.NOME, F.CPF, F.DATANASC FROM FUNCIONARIO F "
     "WHERE (" ZZ_TXT("F.MATRICULA") " LIKE :NUMERO OR F.NOME LIKE :NOME OR F.CPF LIKE :CPF OR "
     "EXISTS (SELECT 1 FROM FUNCIONARIO_TCMCE T WHERE T.CD_FUNCIONA = F.MATRICULA AND T.NUM_EXPED LIKE :NUM_EXPED)) "
     "AND (EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO V WHERE V.CD_FUNCIONA = F.MATRICULA "
     "AND (V.ATIVO = 'S' OR V.ATIVO = :PRIV_DESATIVADO)) "
     "OR NOT EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO V2 WHERE V2.CD_FUNCIONA = F.MATRICULA)) ORDER BY F.NOME",
     "NUMERO=Código|NOME=Nome|CPF=CPF|NUM_EXPED=Num. Exped. Nomeação|PRIV_DESATIVADO",
     "MATRICULA=Código|NOME=Nome|CPF=CPF|DATANASC=Nascimento", false},
    {"cdsFindVincFuncFolha",
     ZZ_BOND_COLS "WHERE " ZZ_BOND_SEARCH " AND EXISTS (SELECT 1 FROM FOLHA M WHERE M.MATRICULA = V.MATRICULA "
     "AND M.MES_REF = :PRIV_MES AND M.ANO_REF = :PRIV_ANO AND M.TIPOFOLHA = :PRIV_TIPOFOLHA) ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS "|PRIV_MES|PRIV_ANO|PRIV_TIPOFOLHA", ZZ_BOND_FIELDS, false},
    {"cdsFindDistrito",
     "SELECT D.CODIGO, D.NOME FROM DISTRITO D WHERE (" ZZ_TXT("D.CODIGO") " LIKE :CODIGO OR D.NOME LIKE :NOME) "
     "AND D.CODIGO <> 0 ORDER BY D.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome", false},
    {"cdsFindNivSal",
     "SELECT N.CODIGO, N.REF, N.SALARIO, N.CD_CARGO FROM NIVEL_SALARIO N WHERE (" ZZ_TXT("N.CODIGO") " LIKE :CODIGO OR "
     "N.REF LIKE :REF) ORDER BY N.REF",
     "CODIGO=Código|REF=Referência", "CODIGO=Código|REF=Referência|SALARIO=Salário|CD_CARGO=Cargo", false},
    {"cdsFindCarreira",
     "SELECT C.CODIGO, C.NOME FROM CARREIRA C WHERE (" ZZ_TXT("C.CODIGO") " LIKE :CODIGO OR C.NOME LIKE :NOME) "
     "ORDER BY C.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome", false},
    {"cdsFindClasse",
     "SELECT C.CODIGO, C.NOME, C.CD_CARGO FROM CLASSES C WHERE (" ZZ_TXT("C.CODIGO") " LIKE :CODIGO OR "
     "C.NOME LIKE :NOME) ORDER BY C.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|CD_CARGO=Cargo", false},
    {"cdsFindVincFuncEmprestimo",
     ZZ_BOND_COLS "WHERE " ZZ_BOND_SEARCH " AND EXISTS (SELECT 1 FROM EMPRESTIMO E WHERE E.MATRICULA = V.MATRICULA) "
     "ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS, ZZ_BOND_FIELDS, false},
    {"cdsFindVincFuncAfast",
     ZZ_BOND_COLS "WHERE " ZZ_BOND_SEARCH " AND EXISTS (SELECT 1 FROM AFASTAMENTO A WHERE A.MATRICULA = V.MATRICULA) "
     "ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS, ZZ_BOND_FIELDS, false},
    {"cdsFindVincFuncFerias",
     ZZ_BOND_COLS "WHERE " ZZ_BOND_SEARCH " AND EXISTS (SELECT 1 FROM FERIAS FE WHERE FE.MATRICULA = V.MATRICULA) "
     "ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS, ZZ_BOND_FIELDS, false},
    {"CDSFindDiariasSagresPA",
     "SELECT D.CODIGO, D.MATRICULA, F.NOME, F.CPF, D.DTA_PAGAMENTODIARIA, D.VALOR, D.DESTINO FROM DIARIAS_SAGRESPA D "
     "LEFT JOIN VINCULOS_FUNCIONARIO V ON V.MATRICULA = D.MATRICULA LEFT JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
     "WHERE (" ZZ_TXT("D.CODIGO") " LIKE :CODIGO OR D.MATRICULA LIKE :MATRICULA OR F.NOME LIKE :NOME OR "
     "F.CPF LIKE :CPF) ORDER BY F.NOME, D.DTA_PAGAMENTODIARIA",
     "CODIGO=Código|MATRICULA=Matrícula|NOME=Nome|CPF=CPF",
     "CODIGO=Código|MATRICULA=Matrícula|NOME=Nome|CPF=CPF|DTA_PAGAMENTODIARIA=Pagamento|VALOR=Valor|DESTINO=Destino",
     false},
    {"cdsFindUnidOrcNUM",
     "SELECT O.NUM_ORGAO || U.NUM_UO AS CODIGO, U.NOME, U.CODIGO AS CD_UNID_ORC FROM UNID_ORC U "
     "JOIN ORGAO O ON O.CODIGO = U.CD_ORGAO WHERE (O.NUM_ORGAO || U.NUM_UO LIKE :CODIGO OR U.NOME LIKE :NOME) "
     "ORDER BY U.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|CD_UNID_ORC=Cód. Unidade", false},
    {"cdsFindSetorNUM",
     "SELECT O.NUM_ORGAO || U.NUM_UO || S.NUM_SETOR AS CODIGO, S.NOME, S.CODIGO AS CD_SETOR, S.ATIVO FROM SETOR S "
     "LEFT JOIN ORGAO O ON O.CODIGO = S.CD_ORGAO LEFT JOIN UNID_ORC U ON U.CODIGO = S.CD_UNID_ORC "
     "WHERE (O.NUM_ORGAO || U.NUM_UO || S.NUM_SETOR LIKE :CODIGO OR S.NOME LIKE :NOME) "
     "AND (S.ATIVO = 'S' OR S.ATIVO = :PRIV_DESATIVADO) ORDER BY S.NOME",
     "CODIGO=Código|NOME=Nome|PRIV_DESATIVADO", "CODIGO=Código|NOME=Nome|CD_SETOR=Cód. Setor|ATIVO=Ativo", false},
    {"cdsFindOrgaoNUM",
     "SELECT O.NUM_ORGAO, O.NOME, O.CODIGO FROM ORGAO O WHERE (O.NUM_ORGAO LIKE :NUMERO OR O.NOME LIKE :NOME) "
     "ORDER BY O.NOME",
     "NUMERO=Número|NOME=Nome", "NUM_ORGAO=Número|NOME=Nome|CODIGO=Código", false},
    {"CdsLotacaoNUM",
     "SELECT L.CODIGO, L.NOME, O.NUM_ORGAO, O.NOME AS NOME_ORGAO, L.CD_ORGAO FROM LOTACAO L "
     "LEFT JOIN ORGAO O ON O.CODIGO = L.CD_ORGAO "
     "WHERE (" ZZ_TXT("L.CODIGO") " LIKE :CODIGO OR L.NOME LIKE :NOME OR O.NUM_ORGAO LIKE :NUM_ORGAO OR "
     "O.NOME LIKE :NOME_ORGAO) AND (CAST(:PRIV_CD_ORGAO AS INTEGER) IS NULL OR L.CD_ORGAO = :PRIV_CD_ORGAO "
     "OR L.CD_ORGAO IS NULL) "
     "ORDER BY L.NOME",
     "CODIGO=Código|NOME=Nome|NUM_ORGAO=Cod. Órgão|NOME_ORGAO=Desc. Órgão|PRIV_CD_ORGAO",
     "CODIGO=Código|NOME=Nome|NUM_ORGAO=Cod. Órgão|NOME_ORGAO=Desc. Órgão|CD_ORGAO=Órgão", false},
    {"cdsFinDVincFuncDesligados",
     "SELECT V.MATRICULA, F.NOME, F.CPF, V.CD_FUNCIONA, V.CODIGO, V.DATA_DESLIG FROM VINCULOS_FUNCIONARIO V "
     "JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA WHERE " ZZ_BOND_SEARCH " "
     "AND SUBSTRING(CAST(V.DATA_DESLIG AS VARCHAR(10)) FROM 1 FOR 7) BETWEEN :PRIV_COMP_INI AND :PRIV_COMP_FIM "
     "ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS "|PRIV_COMP_INI|PRIV_COMP_FIM",
     "MATRICULA=Matrícula|NOME=Nome|CPF=CPF|CD_FUNCIONA=Cód. Pessoa|CODIGO=Cód. Vínculo|DATA_DESLIG=Desligamento", false},
    {"cdsFindVincFuncRescisao",
     ZZ_BOND_COLS "WHERE " ZZ_BOND_SEARCH " AND EXISTS (SELECT 1 FROM RESCISAO R WHERE R.MATRICULA = V.MATRICULA) "
     "ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS, ZZ_BOND_FIELDS, false},
    {"cdsFindCurso",
     "SELECT C.ID, C.NOME FROM CURSO C WHERE (" ZZ_TXT("C.ID") " LIKE :CODIGO OR C.NOME LIKE :NOME) ORDER BY C.NOME",
     "CODIGO=Código|NOME=Nome", "ID=Código|NOME=Nome", false},
    {"cdsFindEspec",
     "SELECT E.ID, E.NOME FROM ESPECIALIZACAO E WHERE (" ZZ_TXT("E.ID") " LIKE :CODIGO OR E.NOME LIKE :NOME) "
     "ORDER BY E.NOME",
     "CODIGO=Código|NOME=Nome", "ID=Código|NOME=Nome", false},
    {"cdsFindVincRais",
     "SELECT R.CODIGO, R.NOME FROM VINCULO_RAIS R WHERE (R.CODIGO LIKE :CODIGO OR " ZZ_AI("R.NOME") " LIKE :NOME) "
     "ORDER BY R.CODIGO",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome", false},
    {"cdsFindCategoria",
     "SELECT C.CODIGO, C.DESCRICAO FROM CATEGORIA_TRABALHADOR C WHERE (" ZZ_TXT("C.CODIGO") " LIKE :CODIGO OR "
     ZZ_AI("C.DESCRICAO") " LIKE :DESCRICAO) ORDER BY C.CODIGO",
     "CODIGO=Código|DESCRICAO=Descrição", "CODIGO=Código|DESCRICAO=Descrição", false},
    {"cdsIBQFindEveSagresPB",
     "SELECT DISTINCT E.CD_VANTAGEMDESCONTO, E.DE_NOMENCLATURA, E.TP_LANCAMENTO FROM CODIGO_VANTAGENSDESCONTOS E "
     "WHERE E.DE_NOMENCLATURA LIKE :NOME ORDER BY E.DE_NOMENCLATURA",
     "NOME=Nome", "CD_VANTAGEMDESCONTO=Código|DE_NOMENCLATURA=Nome|TP_LANCAMENTO=Lançamento", true},
    {"cdsIBQFindUOSagresPB",
     "SELECT DISTINCT U.CD_UNIDORCAMENTARIA, U.DE_UNIDORCAMENTARIA FROM UNIDADEORCAMENTARIA U "
     "WHERE U.DE_UNIDORCAMENTARIA LIKE :NOME ORDER BY U.DE_UNIDORCAMENTARIA",
     "NOME=Nome", "CD_UNIDORCAMENTARIA=Código|DE_UNIDORCAMENTARIA=Nome", true},
    {"cdsIBQFindCargosSagresPB",
     "SELECT DISTINCT C.CD_CARGO, C.DE_CARGO FROM CARGOS C WHERE C.DE_CARGO LIKE :NOME ORDER BY C.DE_CARGO",
     "NOME=Nome", "CD_CARGO=Código|DE_CARGO=Nome", true},
    {"cdscbobradesco",
     "SELECT C.NUMERO, C.DESCRICAO FROM CBO_BRADESCO C WHERE (C.NUMERO LIKE :NUMERO OR C.DESCRICAO LIKE :DESCRICAO) "
     "ORDER BY C.DESCRICAO",
     "NUMERO=Número|DESCRICAO=Descrição", "NUMERO=Número|DESCRICAO=Descrição", false},
    {"cdsFindDiaria",
     "SELECT D.CODIGO, D.MATRICULA, F.NOME, D.INICIO, D.FIM, D.VALOR, D.DESTINO FROM DIARIAS D "
     "LEFT JOIN VINCULOS_FUNCIONARIO V ON V.MATRICULA = D.MATRICULA LEFT JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
     "WHERE (" ZZ_TXT("D.CODIGO") " LIKE :CODIGO OR D.MATRICULA LIKE :MATRICULA OR F.NOME LIKE :NOME) "
     "ORDER BY F.NOME, D.INICIO",
     "CODIGO=Código|MATRICULA=Matrícula|NOME=Nome",
     "CODIGO=Código|MATRICULA=Matrícula|NOME=Nome|INICIO=Início|FIM=Fim|VALOR=Valor|DESTINO=Destino", false},
    {"cdsFindNivSalCargo",
     "SELECT N.CODIGO, N.REF, N.SALARIO, N.CD_CARGO FROM NIVEL_SALARIO N WHERE (" ZZ_TXT("N.CODIGO") " LIKE :CODIGO OR "
     "N.REF LIKE :REF) AND (CAST(:PRIV_CD_CARGO AS INTEGER) IS NULL OR N.CD_CARGO = :PRIV_CD_CARGO OR N.CD_CARGO IS NULL) "
     "ORDER BY N.REF",
     "CODIGO=Código|REF=Referência|PRIV_CD_CARGO", "CODIGO=Código|REF=Referência|SALARIO=Salário|CD_CARGO=Cargo", false},
    {"cdsFindItensRemu",
     "SELECT I.CODIGO, I.CD_PROVENTO, P.NOME, I.CD_TCM, I.CLASSIFICACAO FROM IR_TCM_CE I "
     "LEFT JOIN PROVENTOS P ON P.CODIGO = I.CD_PROVENTO "
     "WHERE (" ZZ_TXT("I.CD_PROVENTO") " LIKE :CODIGO OR I.CLASSIFICACAO LIKE :CLASSIFICACAO) ORDER BY P.NOME",
     "CODIGO=Código|CLASSIFICACAO=Classificação",
     "CODIGO=Código|CD_PROVENTO=Evento|NOME=Nome|CD_TCM=Cód. TCM|CLASSIFICACAO=Classificação", false},
    {"CDSFindUnidGest",
     "SELECT U.CODIGO, U.NOME, U.NUM_UG, U.SIGLA FROM UNIDADES_GESTORAS U WHERE (" ZZ_TXT("U.CODIGO") " LIKE :CODIGO OR "
     "U.NOME LIKE :NOME) ORDER BY U.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|NUM_UG=Número|SIGLA=Sigla", false},
    {"cdsFindCBOTCM",
     "SELECT C.CODIGO, C.NR_CBO, C.DESCRICAO FROM CBO_TCM C WHERE (C.NR_CBO LIKE :NR_CBO OR C.DESCRICAO LIKE :DESCRICAO) "
     "ORDER BY C.DESCRICAO",
     "NR_CBO=Código|DESCRICAO=Descrição", "CODIGO=Id|NR_CBO=Código|DESCRICAO=Descrição", false},
    {"cdsFindTempoServico",
     "SELECT T.CODIGO, T.CD_FUNCIONA, F.NOME, T.DTA_INICIO, T.DTA_FINAL FROM TEMPO_SERVICO T "
     "JOIN FUNCIONARIO F ON F.MATRICULA = T.CD_FUNCIONA "
     "WHERE (" ZZ_TXT("T.CODIGO") " LIKE :CODIGO OR F.NOME LIKE :NOME) ORDER BY F.NOME, T.DTA_INICIO",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|CD_FUNCIONA=Cód. Pessoa|NOME=Nome|DTA_INICIO=Início|DTA_FINAL=Fim", false},
    {"cdsFindBanco",
     "SELECT C.CODIGO, C.NOME, C.BANCO, C.AGENCIA, C.CONTA FROM CONTAS_ENTIDADE C "
     "WHERE (" ZZ_TXT("C.CODIGO") " LIKE :CODIGO OR C.NOME LIKE :NOME) ORDER BY C.NOME",
     "CODIGO=Código|NOME=Nome", "CODIGO=Código|NOME=Nome|BANCO=Banco|AGENCIA=Agência|CONTA=Conta", false},
    {"cdsFeriado",
     "SELECT H.CODIGO, H.DESCRICAO, H.DIA, H.MES, H.ANO FROM FERIADOS H "
     "WHERE (" ZZ_TXT("H.CODIGO") " LIKE :CODIGO OR H.DESCRICAO LIKE :DESCRICAO) ORDER BY H.MES, H.DIA",
     "CODIGO=Código|DESCRICAO=Descrição", "CODIGO=Código|DESCRICAO=Descrição|DIA=Dia|MES=Mês|ANO=Ano", false},
    {"cdsFindAutonomos",
     "SELECT A.CODIGO, A.NOME, A.CPF, A.PIS, L.CODIGO AS CD_LANCAMENTO, L.ANO_REF, L.MES_REF, L.REMUNERACAO, "
     "COALESCE(NULLIF(TRIM(L.AGENT_NOCIV), ''), '00') AS AGENT_NOCIV FROM AUTONOMOS A "
     "LEFT JOIN AUTONOMOS_LANCAMENTOS L ON L.CD_AUTONOMO = A.CODIGO "
     "WHERE (" ZZ_TXT("A.CODIGO") " LIKE :CODIGO OR A.NOME LIKE :NOME OR A.CPF LIKE :CPF) "
     "ORDER BY A.NOME, L.ANO_REF, L.MES_REF",
     "CODIGO=Código|NOME=Nome|CPF=CPF",
     "CODIGO=Código|NOME=Nome|CPF=CPF|PIS=PIS|CD_LANCAMENTO=Lançamento|ANO_REF=Ano|MES_REF=Mês|REMUNERACAO=Remuneração|"
     "AGENT_NOCIV=Agente Nocivo", false},
    {"cdsFindVincFuncOcorr",
     "SELECT O.ID, O.MATRICULA, F.NOME, O.TITULO, O.DATA, CAST(SUBSTRING(O.DESCRICAO FROM 1 FOR 40) AS VARCHAR(40)) "
     "AS DESCRICAO FROM VINC_FUNC_OCORRENCIAS O "
     "LEFT JOIN VINCULOS_FUNCIONARIO V ON V.MATRICULA = O.MATRICULA LEFT JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
     "WHERE (O.MATRICULA LIKE :MATRICULA OR F.NOME LIKE :NOME OR O.TITULO LIKE :TITULO) ORDER BY F.NOME, O.DATA",
     "MATRICULA=Matrícula|NOME=Nome|TITULO=Título",
     "ID=Código|MATRICULA=Matrícula|NOME=Nome|TITULO=Título|DATA=Data|DESCRICAO=Descrição", false},
    {"cdsFindVincFuncPensionista",
     ZZ_BOND_COLS "JOIN VINCULOS T ON T.CODIGO = V.VINCULO WHERE " ZZ_BOND_SEARCH " AND T.TIPO_VINCULO = '16' "
     "ORDER BY F.NOME, V.MATRICULA",
     ZZ_BOND_PARAMS, ZZ_BOND_FIELDS, false},
    {"cdsFindTipoCargoTCM",
     "SELECT T.CODIGO, T.DESCRICAO FROM TCM_CE_TIPO_CARGO T WHERE (T.CODIGO LIKE :CODIGO OR T.DESCRICAO LIKE :DESCRICAO) "
     "ORDER BY T.DESCRICAO",
     "CODIGO=Código|DESCRICAO=Descrição", "CODIGO=Código|DESCRICAO=Descrição", false},
    {"cdsFindOrgIN51",
     "SELECT I.CODIGO, I.IDENTIFICADOR_UNIDADE, I.NOME_UNIDADE, I.ANO_REF FROM ORGAO_IN51_TCEMA I "
     "WHERE (I.IDENTIFICADOR_UNIDADE LIKE :IDENTIFICADOR OR I.NOME_UNIDADE LIKE :NOME) "
     "AND I.COD_IBGE_UNIDADE = (SELECT FIRST 1 E.COD_IBGE FROM ENTIDADE E WHERE E.ENT_PADRAO = 'S' ORDER BY E.CODIGO) "
     "ORDER BY I.NOME_UNIDADE",
     "IDENTIFICADOR=Id. Unidade|NOME=Nome",
     "CODIGO=Código|IDENTIFICADOR_UNIDADE=Id. Unidade|NOME_UNIDADE=Nome|ANO_REF=Ano", false},
    {"cdsFindHorario",
     "SELECT H.CODIGO, H.MANHA_ENTRADA, H.MANHA_SAIDA, H.TARDE_ENTRADA, H.TARDE_SAIDA, H.NOITE_ENTRADA, H.NOITE_SAIDA, "
     "H.TOLERANCIA FROM HORARIOS_TRABALHO H WHERE (" ZZ_TXT("H.CODIGO") " LIKE :CODIGO "
     "OR SUBSTRING(CAST(H.MANHA_ENTRADA AS VARCHAR(13)) FROM 1 FOR 5) LIKE :ENTRADA "
     "OR SUBSTRING(CAST(H.TARDE_ENTRADA AS VARCHAR(13)) FROM 1 FOR 5) LIKE :ENTRADA "
     "OR SUBSTRING(CAST(H.NOITE_ENTRADA AS VARCHAR(13)) FROM 1 FOR 5) LIKE :ENTRADA) ORDER BY H.CODIGO",
     "CODIGO=Código|ENTRADA=Entrada",
     "CODIGO=Código|MANHA_ENTRADA=Entrada manhã|MANHA_SAIDA=Saída manhã|TARDE_ENTRADA=Entrada tarde|"
     "TARDE_SAIDA=Saída tarde|NOITE_ENTRADA=Entrada noite|NOITE_SAIDA=Saída noite|TOLERANCIA=Tolerância", false},
};

#undef ZZ_TXT
#undef ZZ_AI
#undef ZZ_BOND_COLS
#undef ZZ_BOND_SEARCH
#undef ZZ_BOND_PARAMS
#undef ZZ_BOND_FIELDS

// "A=x|B=y|C" as (name, caption) pairs.
std::vector<std::pair<QString, QString>> splitPairs(const char* text)
{
    std::vector<std::pair<QString, QString>> out;
    for (const QString& part : QString::fromUtf8(text).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            out.emplace_back(part, QString());
        else
            out.emplace_back(part.left(eq), part.mid(eq + 1));
    }
    return out;
}

} // namespace dmpesquisa_impl
} // namespace

bool TDmPesquisa::SearchList::hasParam(const QString& paramName) const
{
    for (const SearchParam& p : params)
        if (p.name.compare(paramName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::vector<const TDmPesquisa::SearchParam*> TDmPesquisa::SearchList::searchable() const
{
    std::vector<const SearchParam*> out;
    for (const SearchParam& p : params)
        if (!p.isPrivate())
            out.push_back(&p);
    return out;
}

TDmPesquisa::TDmPesquisa(TDm& dm, QObject* parent)
    : QObject(parent), m_dm(dm)
{
    createLists();
}

TDmPesquisa::SearchList& TDmPesquisa::addList(const QString& name, const QString& sql, std::vector<SearchParam> params)
{
    SearchList& l = m_lists[name];
    l.name = name;
    if (!l.dataset) {
        l.dataset = new ds::Dataset(m_dm.VADIravid, this);
        l.dataset->setObjectName(name);
        l.dataset->setReadOnly(true);
    }
    // The typed text may be longer than the column it is compared with; the
    // searchable parameters are texts of their own length, never the column's.
    QString text = sql;
    for (const SearchParam& p : params)
        if (!p.isPrivate())
            text.replace(QRegularExpression(QStringLiteral("LIKE\\s+:%1\\b").arg(QRegularExpression::escape(p.name)),
                                            QRegularExpression::CaseInsensitiveOption),
                         QStringLiteral("LIKE CAST(:%1 AS VARCHAR(%2))").arg(p.name).arg(kMaxSearchText + 1));
    l.dataset->setSql(text);
    l.params = std::move(params);
    for (const SearchParam& p : l.params)
        l.dataset->setParam(p.name, db::Value());
    return l;
}

TDmPesquisa::SearchList& TDmPesquisa::list(const QString& name)
{
    auto it = m_lists.find(name);
    if (it == m_lists.end())
        throw ds::DatasetError(QStringLiteral("Lista de pesquisa desconhecida: %1").arg(name));
    return *it;
}

void TDmPesquisa::createLists()
{
    using namespace dmpesquisa_impl;
    for (const ListDef& def : kLists) {
        std::vector<SearchParam> params;
        for (const auto& [name, caption] : splitPairs(def.params))
            params.push_back({name, caption});
        SearchList& l = addList(QString::fromLatin1(def.name), QString::fromUtf8(def.sql), std::move(params));
        l.sagres = def.sagres;
        for (const auto& [field, label] : splitPairs(def.fields)) {
            ds::FieldDef fd;
            fd.name = field;
            fd.label = label;
            l.dataset->addField(fd);
        }
        if (l.sagres)
            l.dataset->setTransaction(nullptr);
    }
    // The organ and unit numbers of a budget unit, four characters.
    SearchList& uo = list(QStringLiteral("cdsFindUnidOrc"));
    ds::FieldDef calc;
    calc.name = QStringLiteral("NUM_ORG_UO");
    calc.label = QStringLiteral("Núm. Órgão/UO");
    calc.kind = ds::FieldKind::Text;
    calc.size = 4;
    calc.calculated = true;
    uo.dataset->addField(calc);
    uo.dataset->hooks.onCalcFields = [this](ds::Dataset& d) { cdsFindUnidOrcCalcFields(d); };
    // Bound to the numbered list as well, which has no calculated field.
    list(QStringLiteral("cdsFindUnidOrcNUM")).dataset->hooks.onCalcFields = [this](ds::Dataset& d) {
        cdsFindUnidOrcCalcFields(d);
    };
}

void TDmPesquisa::setSagresTransaction(db::Transaction* tx)
{
    for (SearchList& l : m_lists) {
        if (!l.sagres)
            continue;
        l.dataset->close();
        l.dataset->setTransaction(tx);
    }
}

QString TDmPesquisa::captionOf(const SearchParam& param)
{
    if (!param.caption.isEmpty())
        return param.caption;
    static const QHash<QString, QString> raw = {
        {QStringLiteral("NUMERO"), QStringLiteral("Número")},
        {QStringLiteral("CODIGO"), QStringLiteral("Código")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        {QStringLiteral("NOME"), QStringLiteral("Nome")},
        {QStringLiteral("NR_FONTE"), QStringLiteral("Nr. Fonte")},
        {QStringLiteral("NR_UNI_ORC"), QStringLiteral("Nr. Unid. Orç.")},
        {QStringLiteral("UNI_ORC"), QStringLiteral("Unid. Orç.")},
        {QStringLiteral("SITUACAO"), QStringLiteral("Situação")},
    };
    return raw.value(param.name.toUpper(), param.name);
}

void TDmPesquisa::search(SearchList& list, int searchIndex, const QString& text)
{
    const auto searchable = list.searchable();
    if (searchIndex < 0 || searchIndex >= int(searchable.size()))
        throw ds::DatasetError(QStringLiteral("Campo de pesquisa inválido na lista %1").arg(list.name));
    if (text.size() > kMaxSearchText)
        throw ds::DatasetError(QStringLiteral("O texto da pesquisa tem mais de %1 caracteres.").arg(kMaxSearchText));
    if (list.sagres && (!list.dataset->transaction() || !list.dataset->transaction()->isActive()))
        throw ds::DatasetError(QStringLiteral("A base do Sagres não está conectada."));
    // The court's file: read only when what the list reads of it runs none of its code.
    if (list.sagres)
        data::sagrespb::verificarLeituraSagresPB(*list.dataset->transaction());
    list.dataset->close();
    list.dataset->clearSort();
    for (int i = 0; i < int(searchable.size()); ++i)
        list.dataset->setParam(searchable[std::size_t(i)]->name,
                               i == searchIndex ? db::Value(text + QLatin1Char('%')) : db::Value());
    list.dataset->open();
}

void TDmPesquisa::cdsFindUnidOrcCalcFields(ds::Dataset& dataset)
{
    ds::Field* calc = dataset.findField(QStringLiteral("NUM_ORG_UO"));
    if (!calc)
        return;
    const ds::Field& code = dataset.fieldByName(QStringLiteral("CODIGO"));
    if (code.isNull() || !dataset.transaction())
        return;
    const db::Value v = db::scalar(*dataset.transaction(),
                                   QStringLiteral("SELECT O.NUM_ORGAO || UO.NUM_UO AS NUM_UO FROM ORGAO O, UNID_ORC UO "
                                                  "WHERE UO.CD_ORGAO = O.CODIGO AND UO.CODIGO = :CODIGO"),
                                   {{QStringLiteral("CODIGO"), code.value()}});
    calc->setAsString(v.isNull() ? QString() : v.toString());
}
