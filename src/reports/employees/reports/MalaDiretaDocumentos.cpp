#include "reports/employees/reports/MalaDiretaDocumentos.h"

#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"

#include <QDir>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace reports_employees {

namespace {
namespace mala_impl {

using Codigos = std::vector<std::pair<const char*, const char*>>;

// "CASE <coluna> WHEN 'S' THEN 'SOLTEIRO(A)' ... END AS <nome>": a code not listed gives null (an empty value).
QString emPalavras(const QString& coluna, const Codigos& codigos, const QString& nome)
{
    QString s = QStringLiteral("CASE ") + coluna;
    for (const auto& [codigo, texto] : codigos)
        s += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QString::fromUtf8(codigo), QString::fromUtf8(texto));
    return s + QStringLiteral(" END AS ") + nome;
}

const Codigos kTipoAmparo = {{"J", "DECISÃO JUDICIAL"}, {"M", "LEI MUNICIPAL"}, {"E", "LEI ESTADUAL"},
                             {"F", "LEI FEDERAL"},      {"G", "CLT"},           {"C", "CONSTITUIÇÃO FEDERAL"}};
const Codigos kTipoExped = {{"A", "ATO"}, {"D", "DECRETO"}, {"P", "PORTARIA"}, {"C", "CONTRATO"}};

QStringList colunasContrato()
{
    return {
        QStringLiteral("FUNC.NOME"), QStringLiteral("FUNC.MAE"), QStringLiteral("FUNC.PAI"), QStringLiteral("FUNC.CPF"),
        QStringLiteral("FUNC.BAIRRO"), QStringLiteral("FUNC.PIS_PASEP"), QStringLiteral("FUNC.T_ELEITOR"),
        QStringLiteral("FUNC.ZONA_ELEITORAL"), QStringLiteral("FUNC.SECAO_ELEITORAL"), QStringLiteral("FUNC.DATANASC"),
        QStringLiteral("FUNC.RG"), QStringLiteral("FUNC.ORG_EMISSOR"),
        emPalavras("FUNC.ESTADO_CIVIL",
                   {{"S", "SOLTEIRO(A)"}, {"C", "CASADO(A)"}, {"V", "VIÚVO(A)"}, {"J", "SEPARADO JUDICIALMENTE"},
                    {"D", "DIVORCIADO(A)"}, {"E", "UNIÃO ESTÁVEL"}},
                   "ESTADO_CIVIL"),
        emPalavras("FUNC.GRAU_INSTRUCAO",
                   {{"01", "ANALFABETO"}, {"02", "ENSINO INFANTIL INCOMPLETO"},
                    {"03", "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 4º SÉRIE"},
                    {"04", "ENSINO FUNDAMENTAL INCOMPLETO ATÉ 8º SÉRIE"}, {"05", "ENSINO FUNDAMENTAL"},
                    {"06", "ENSINO MÉDIO INCOMPLETO"}, {"07", "ENSINO MÉDIO"}, {"08", "SUPERIOR INCOMPLETO"},
                    {"09", "SUPERIOR COMPLETO"}},
                   "GRAU_INSTRUCAO"),
        emPalavras("FUNC.SEXO", {{"M", "MASCULINO"}, {"F", "FEMININO"}}, "SEXO"),
        QStringLiteral("FUNC.RUA"), QStringLiteral("FUNC.NRUA"), QStringLiteral("FUNC.COMPLEMENTO"),
        QStringLiteral("M.NOME_MUNICIPIO"), QStringLiteral("FUNC.TELEFONE1"), QStringLiteral("FUNC.TELEFONE2"),
        QStringLiteral("VF.MATRICULA"), QStringLiteral("VF.VINCULO"), QStringLiteral("VF.DAT_ADMISS"),
        QStringLiteral("VF.CONTA"), QStringLiteral("VF.AGENCIA"), QStringLiteral("FUNC.POREM"),
        QStringLiteral("VF.HORAS_TRAB + COALESCE(VF.CH_ADIC, 0) AS HORAS_TRAB"), QStringLiteral("VF.LOTACAO"),
        QStringLiteral("VF.ORGAO"), QStringLiteral("VF.CARGO"), QStringLiteral("VF.DEPARTAMENTO"),
        QStringLiteral("VF.FONTE"), QStringLiteral("VF.SETOR"), QStringLiteral("C.NOME AS NCARGO"),
        QStringLiteral("O.NOME AS NORGAO"), QStringLiteral("O.RESPONSAVEL AS RESP_ORGAO"),
        QStringLiteral("O.CPF_RESP AS CPF_RESP_ORGAO"), QStringLiteral("O.CARGO_RESP AS CARGO_RESP_ORGAO"),
        QStringLiteral("S.NOME AS NSETOR"), QStringLiteral("L.NOME AS NLOTA"), QStringLiteral("VF.ORGAO AS ORGAO1"),
        QStringLiteral("D.NOME AS NDEPTO"), QStringLiteral("FO.NOME AS NFONTE"), QStringLiteral("FT.DATA_AMP_RA"),
        QStringLiteral("FT.DATA_AMPARO"), QStringLiteral("FT.DATA_EXPED"), QStringLiteral("FT.DATA_EXPED_DESLIG"),
        QStringLiteral("FT.DATA_EXPED_RA"), QStringLiteral("FT.DATA_POSSE"), QStringLiteral("FT.DATA_PUBLI_AMPARO"),
        QStringLiteral("FT.DATA_PUBLI_DESLIG"), QStringLiteral("FT.DATA_PUBLI_EXPED_RA"),
        QStringLiteral("FT.DATA_PUBLI_RA"),
        emPalavras("FT.F_INGRESSO",
                   {{"C", "CARGO EFETIVO"}, {"M", "EMPREGO PÚBLICO"}, {"N", "CARGO COMISSIONADO"},
                    {"T", "CONTRATO POR TEMPO DETERMINADO"}, {"R", "REGIME ESPECIAL"},
                    {"D", "CONTRATO TEMPORÁRIO(AUTÔNOMOS)"}, {"G", "ESTÁGIO OU BOLSA"}, {"E", "ELEIÇÃO"},
                    {"P", "BENEFICIÁRIO DE PENSÃO"}, {"V", "CONVÊNIO"}, {"S", "CARGO POLÍTICO ADMINISTRATIVO"}},
                   "FORMA_INGRESSO"),
        QStringLiteral("FT.NUM_AMP_RA"), QStringLiteral("FT.NUM_AMPARO"), QStringLiteral("FT.NUM_EXPED"),
        QStringLiteral("FT.NUM_EXPED_DESLIG"), QStringLiteral("FT.NUM_EXPED_RA"),
        emPalavras("FT.REG_FUNC",
                   {{"E", "ESTATUTÁRIO"}, {"C", "CELETISTA"}, {"A", "ADMINISTRATIVO ESPECIAL"},
                    {"P", "POLÍTICO-ADMINISTRATIVO"}, {"L", "LICITATÓRIO"}, {"R", "REGULAMENTAÇÃO MUNICIPAL"}},
                   "RELACAO_FUNCIONAL"),
        emPalavras("FT.REG_PREV", {{"G", "GERAL"}, {"P", "PROPRIO"}}, "REG_PREV"),
        emPalavras("FT.SIT_FUNC", {{"1", "ATIVO"}, {"2", "INATIVO"}, {"3", "PENSIONISTA"}}, "SITUCAO_FUNCIONAL"),
        emPalavras("FT.TIPORA",
                   {{"I", "REINTEGRACAO"}, {"C", "RECONDUCAO"}, {"V", "REVERSAO"}, {"R", "READMISSAO"},
                    {"A", "APROVEITAMENTO"}, {"F", "REINCLUSÃO DE BENEFÍCIO"}},
                   "TIPO_REINGRESSO"),
        emPalavras("FT.T_AMP_RA", kTipoAmparo, "TIPO_AMP_REING"),
        emPalavras("FT.TIPO_AMPARO", kTipoAmparo, "TIPO_AMPARO"),
        emPalavras("FT.TIPO_DESLIG",
                   {{"A", "APOSENTADORIA"}, {"O", "MORTE"}, {"D", "DEMISSAO"}, {"E", "EXONERACAO"},
                    {"I", "DISPENSA"}, {"F", "FIM DO CONTRATO"}, {"X", "EXTINÇÃO DO CARGO"},
                    {"M", "FIM DO MANDATO ELETIVO"}, {"P", "PERDA DO CARGO ELETIVO"}, {"T", "EXTINÇÃO DO MANDATO"},
                    {"R", "RENÚNCIA DO MANDATO"}, {"C", "CASSAÇÃO"}, {"B", "PERDA DE BENEFÍCIO"},
                    {"V", "RESCISÃO OU CONCLUSÃO DE CONVÊNIO"}, {"S", "CARGO POLÍTICO ADMINISTRATIVO"}},
                   "TIPO_DESLIG"),
        emPalavras("FT.TIPO_EXPED", kTipoExped, "TIPO_EXPED_NOMEACAO"),
        emPalavras("FT.TIPO_EXPED_DESLIG", kTipoExped, "TIPO_EXPED_DESLIG"),
        emPalavras("FT.TIPO_EXPED_RA", kTipoExped, "TIPO_EXPED_RA"),
        emPalavras("FT.TR_SERV_PUBLICO",
                   {{"J", "CARGO EFETIVO"}, {"M", "EMPREGO PÚBLICO"}, {"E", "CARGO COMISSIONADO"},
                    {"L", "CARGO ELETIVO"}, {"F", "ESTAGIÁRIO OU BOLSISTA"},
                    {"H", "PRESTAÇÃO DE SERVIÇOS (CONTRATOS)"}, {"I", "REGIME ESPECIAL"}, {"P", "PENSIONISTA"},
                    {"V", "CONVENIADO"}, {"S", "CARGO POLÍTICO ADMINISTRATIVO"}},
                   "TIPO_REL_SERV_PUBLICO"),
        QStringLiteral("FT.NUM_EXP_CCOMISS"), QStringLiteral("FT.DTA_EXP_CCOMISS"),
        emPalavras("FT.TIPO_EXP_CCOMISS", kTipoExped, "TIPO_EXP_CCOMISS"),
        QStringLiteral("M.NOME_MUNICIPIO AS NOME_MUNICIPIO1"), QStringLiteral("M.COD_UF"),
        QStringLiteral("V.CODIGO AS CODVINC"), QStringLiteral("V.NOME AS VNOME"), QStringLiteral("VF.DATA_DESLIG"),
        QStringLiteral("SB.SALARIO_BASE"), QStringLiteral("ENT.RAZAO_SOCIAL AS ENT_NOME"),
        QStringLiteral("ENT.INSCRICAO AS CNPJ_ENT"), QStringLiteral("ENT.ENDERECO AS END_ENT"),
        QStringLiteral("ENT.BAIRRO AS BAIRRO_ENT"), QStringLiteral("MUN_ENT.NOME_MUNICIPIO AS MUNI_ENT"),
        QStringLiteral("REM.REMUNERACAO"), QStringLiteral("FUN.CODIGO AS FUNCOD"), QStringLiteral("FUN.NOME AS FUNNOME"),
    };
}

// The 1-based place of a selected column, for an ORDER BY over a DISTINCT selection.
int posicao(const QStringList& colunas, const QString& coluna)
{
    return int(colunas.indexOf(coluna)) + 1;
}

// The rows of a query, with the first already read (to tell an empty result).
UMalaDireta::LinhasCSV linhasComPrimeira(db::Query& q, bool temPrimeira)
{
    UMalaDireta::LinhasCSV l = UMalaDireta::linhasDaConsulta(q);
    auto pendente = std::make_shared<bool>(temPrimeira);
    l.proxima = [&q, pendente](std::vector<report::Value>& linha) {
        if (*pendente) {
            *pendente = false;
        } else if (!q.next()) {
            return false;
        }
        linha = data::linhaRelatorio(q);
        return true;
    };
    return l;
}

UMalaDireta::OpcoesCSV opcoesDocumento(const QString& formatoData)
{
    UMalaDireta::OpcoesCSV o;
    o.formatoData = formatoData;
    o.formatoMoeda = QStringLiteral("R$ ###,###,##0.00");
    o.mensagem = true;
    o.titulo = true;
    o.vlrExtenso = true;
    o.caixaExtenso = true;
    o.virgulaPorPonto = false;
    o.protegerFormulas = false; // the merge's data, read back by the program's own mail merge
    return o;
}

ArquivoMalaDireta gerar(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& sql, const QString& arquivo,
                        const QString& formatoData, bool paraSeVazio, bool espera, MessageSink& sink,
                        const UMalaDireta::ProgressoCSV& progresso)
{
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, sql.sql, sql.params, espera, c.env);
    ArquivoMalaDireta r;
    r.arquivo = arquivo;
    const bool temPrimeira = q.next();
    if (!temPrimeira && paraSeVazio) {
        r.vazio = true;
        return r;
    }
    UMalaDireta::LinhasCSV linhas = linhasComPrimeira(q.query(), temPrimeira);
    r.linhas = UMalaDireta::GeraCSV(arquivo, opcoesDocumento(formatoData), linhas, sink, progresso);
    return r;
}

const char* const kMesesRecibo[] = {"Janeiro de ", "Fevereiro de ", "Março de ",    "Abril de ",
                                     "Maio de ",    "Junho de ",     "Julho de ",    "Agosto de ",
                                     "Setembro de ", "Outubro de ",  "Novembro de ", "Dezembro de "};

} // namespace mala_impl
} // namespace

data::CondicaoFiltro condicaoBancoDigitado(const data::FiltroBaseEscolhas& base, const QString& banco)
{
    if (base.avancado)
        return data::filtroBanco(base, QStringLiteral("VF.BANCO"));
    const QString b = banco.trimmed();
    if (b.isEmpty())
        return {};
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,3}$"));
    if (!digitos.match(b).hasMatch())
        throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("banco"), b));
    // Only a stored code of digits is read as a number, so no other row can make the cast fail.
    data::CondicaoFiltro f;
    f.sql = QStringLiteral(" AND (CASE WHEN TRIM(VF.BANCO) SIMILAR TO '[0-9]{1,9}' THEN CAST(TRIM(VF.BANCO) AS INTEGER) "
                           "END) = :MD_BANCO");
    f.params.emplace_back(QStringLiteral("MD_BANCO"), db::Value(std::int64_t(b.toInt())));
    return f;
}

QString mesExtensoRecibo(const QString& mes, const QString& ano)
{
    const int m = mes.trimmed().toInt();
    if (m < 1 || m > 12)
        return {};
    return QString::fromUtf8(mala_impl::kMesesRecibo[m - 1]) + ano.trimmed();
}

int diasDiarias(const QDate& saida, const QDate& retorno)
{
    return saida.isValid() && retorno.isValid() ? int(saida.daysTo(retorno)) : 0;
}

sys::Currency calculaTotalDiarias(const QDate& saida, const QDate& retorno, sys::Currency diaria, sys::Currency total)
{
    if (!saida.isValid() || !retorno.isValid() || !(saida < retorno) || diaria == sys::Currency())
        return total;
    return diaria * std::int64_t(diasDiarias(saida, retorno));
}

data::CondicaoFiltro sqlContrato(const EscolhaContrato& e)
{
    using namespace mala_impl;
    const QStringList colunas = colunasContrato();
    data::CondicaoFiltro f;
    f.sql = QStringLiteral("SELECT DISTINCT ") + colunas.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF"
                           " LEFT JOIN ENTIDADE ENT ON ENT.ENT_PADRAO = 'S'"
                           " LEFT JOIN MUNICIPIO MUN_ENT ON MUN_ENT.COD_IBGE = ENT.COD_IBGE"
                           " LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA"
                           " LEFT JOIN SALARIO_BASE SB ON SB.MATRICULA = VF.MATRICULA"
                           " LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO"
                           " LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO"
                           " LEFT JOIN SETOR S ON S.CODIGO = VF.SETOR"
                           " LEFT JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO"
                           " LEFT JOIN FONTE FO ON FO.CODIGO = VF.FONTE"
                           " LEFT JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO"
                           " LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO"
                           " LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA"
                           " LEFT JOIN MUNICIPIO M ON M.COD_IBGE = FUNC.COD_IBGE"
                           " LEFT JOIN CARGOS FUN ON FUN.CODIGO = VF.FUNCAO"
                           " LEFT JOIN REMUNERACAO REM ON REM.MATRICULA = VF.MATRICULA"
                           " WHERE FUNC.MATRICULA = VF.CD_FUNCIONA");
    f.append(data::filtroBase(e.base, data::FiltroSobre::Vinculo, false));
    f.append(condicaoBancoDigitado(e.base, e.banco));
    f.sql += QStringLiteral(" AND REM.ANO = :MD_ANO AND REM.MES = :MD_MES AND REM.TIPOFOLHA = :MD_TIPO");
    f.params.emplace_back(QStringLiteral("MD_ANO"), db::Value(e.base.ano.trimmed()));
    f.params.emplace_back(QStringLiteral("MD_MES"), db::Value(e.base.mes.left(2)));
    f.params.emplace_back(QStringLiteral("MD_TIPO"), db::Value(e.base.tipoFolha.left(1)));
    if (e.inicioAdmissao.isValid() && e.fimAdmissao.isValid()) {
        f.sql += QStringLiteral(" AND VF.DAT_ADMISS BETWEEN :MD_ADM_INI AND :MD_ADM_FIM");
        f.params.emplace_back(QStringLiteral("MD_ADM_INI"), db::Value(e.inicioAdmissao));
        f.params.emplace_back(QStringLiteral("MD_ADM_FIM"), db::Value(e.fimAdmissao));
    }
    const QChar ordem = e.ordem.isEmpty() ? u'1' : e.ordem.at(0);
    const QString chave = ordem == u'2'   ? QStringLiteral("VF.MATRICULA")
                          : ordem == u'3' ? QStringLiteral("VF.DAT_ADMISS")
                          : ordem == u'4' ? QStringLiteral("FT.NUM_EXPED")
                                          : QStringLiteral("FUNC.NOME");
    f.sql += QStringLiteral(" ORDER BY %1").arg(posicao(colunas, chave));
    return f;
}

data::CondicaoFiltro sqlRecibo(const EscolhaRecibo& e, const QDate& hoje)
{
    data::CondicaoFiltro f;
    f.sql = QStringLiteral(
        "SELECT E.RAZAO_SOCIAL, DEP.NOME AS NOME_DEP, FUNC.NOME AS NOME_FUNC, DEP.CPF AS DEPCPF, DEP.RG AS DEPRG,"
        " F.VL_TOTAL_DSP, P.NOME, CAST(:MD_HOJE AS VARCHAR(40)) AS DATA,"
        " CAST(:MD_MES_EXTENSO AS VARCHAR(30)) AS MES_EXTENSO, CAST(:MD_ANO_REF AS VARCHAR(4)) AS ANO_REF"
        " FROM ENTIDADE E, DEPENDENTES DEP, FOLHA F, PROVENTOS P, FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF"
        " WHERE E.ENT_PADRAO = 'S' AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA"
        " AND FUNC.MATRICULA = F.CD_FUNCIONA AND DEP.COD_FUNCIO = F.CD_FUNCIONA AND DEP.TIPO_DEP = '03'"
        " AND F.CD_PROVENTO = :MD_EVENTO");
    const auto evento = e.evento.trimmed().toLongLong();
    f.params.emplace_back(QStringLiteral("MD_HOJE"), db::Value(FuncaoGeral::dataextenso(hoje)));
    f.params.emplace_back(QStringLiteral("MD_MES_EXTENSO"), db::Value(mesExtensoRecibo(e.base.mes, e.base.ano)));
    f.params.emplace_back(QStringLiteral("MD_ANO_REF"), db::Value(e.base.ano.trimmed()));
    f.params.emplace_back(QStringLiteral("MD_EVENTO"), db::Value(std::int64_t(evento)));
    f.append(data::filtroBase(e.base, data::FiltroSobre::Folha, true));
    f.append(condicaoBancoDigitado(e.base, e.banco));
    return f;
}

data::CondicaoFiltro sqlDiarias(const EscolhaDiarias& e, const QString& cnpj, const QDate& hoje)
{
    auto dataOuNula = [](const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); };
    data::CondicaoFiltro f;
    f.sql = QStringLiteral(
        "SELECT DISTINCT C.NOME AS CAR_CONTRATADO, O.NOME AS ORG_CONTRATADO, M.NOME_MUNICIPIO AS MUNICIPIO_CONTRATANTE,"
        " FUNC.NOME AS NOME_CONTRATADO, FUNC.CPF AS CPF_CONTRATADO, E.RAZAO_SOCIAL AS CONTRANTE,"
        " E.ENDERECO AS ENDERECO_CONTRANTE, E.BAIRRO AS BAIRRO_CONTRATANTE,"
        " CAST(:MD_CNPJ AS VARCHAR(20)) AS CNPJ_CONTRATANTE, E.GESTOR AS RESP_CONTRATANTE,"
        " E.CARGO_GEST AS CARGO_RESP_CONTRATANTE, CAST(:MD_DIARIA AS NUMERIC(15,2)) AS VALOR_DIARIA,"
        " CAST(:MD_TOTAL AS NUMERIC(15,2)) AS VALOR_TOTAL, CAST(:MD_DIAS AS INTEGER) AS QTDE_DIAS,"
        " CAST(:MD_PORTARIA AS VARCHAR(60)) AS NR_PORTARIA, CAST(:MD_DTA_PORTARIA AS DATE) AS DTA_PORTARIA,"
        " CAST(:MD_SAIDA AS DATE) AS DTA_SAIDA, CAST(:MD_RETORNO AS DATE) AS DTA_RETORNO,"
        " CAST(:MD_MOTIVO AS VARCHAR(4000)) AS MOTIVO, CAST(:MD_HOJE AS VARCHAR(40)) AS DATA"
        " FROM FUNCIONARIO FUNC"
        " JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = FUNC.MATRICULA"
        " JOIN ORGAO O ON O.CODIGO = VF.ORGAO"
        " JOIN CARGOS C ON C.CODIGO = VF.CARGO"
        " LEFT JOIN ENTIDADE E ON E.ENT_PADRAO = 'S'"
        " JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE"
        " WHERE 1 = 1");
    f.params = {
        {QStringLiteral("MD_CNPJ"), db::Value(cnpj)},
        {QStringLiteral("MD_DIARIA"), db::Value(e.valorDiaria)},
        {QStringLiteral("MD_TOTAL"), db::Value(e.valorTotal)},
        {QStringLiteral("MD_DIAS"), db::Value(std::int64_t(diasDiarias(e.saida, e.retorno)))},
        {QStringLiteral("MD_PORTARIA"), db::Value(e.portaria)},
        {QStringLiteral("MD_DTA_PORTARIA"), dataOuNula(e.dataPortaria)},
        {QStringLiteral("MD_SAIDA"), dataOuNula(e.saida)},
        {QStringLiteral("MD_RETORNO"), dataOuNula(e.retorno)},
        {QStringLiteral("MD_MOTIVO"), db::Value(e.motivo)},
        {QStringLiteral("MD_HOJE"), db::Value(FuncaoGeral::dataextenso(hoje))},
    };
    f.append(data::filtroBase(e.base, data::FiltroSobre::Vinculo, false));
    f.append(condicaoBancoDigitado(e.base, e.banco));
    // Every order choice lists by name: the rows are one per person, post and organ and
    // carry no registration or admission date to order by.
    f.sql += QStringLiteral(" ORDER BY 4");
    return f;
}

ArquivoMalaDireta gerarContrato(const FuncaoGeral::DbCtx& c, const EscolhaContrato& e, const QString& pasta,
                                MessageSink& sink, const UMalaDireta::ProgressoCSV& progresso)
{
    return mala_impl::gerar(c, sqlContrato(e), QDir(pasta).filePath(QStringLiteral("contrato.csv")),
                            QStringLiteral("AMBOS"), true, true, sink, progresso);
}

ArquivoMalaDireta gerarRecibo(const FuncaoGeral::DbCtx& c, const EscolhaRecibo& e, const QString& pasta,
                              MessageSink& sink, const UMalaDireta::ProgressoCSV& progresso)
{
    return mala_impl::gerar(c, sqlRecibo(e, QDate::currentDate()), QDir(pasta).filePath(QStringLiteral("rpa.csv")),
                            QStringLiteral("EXTENSO"), false, false, sink, progresso);
}

ArquivoMalaDireta gerarDiarias(const FuncaoGeral::DbCtx& c, const EscolhaDiarias& e, const QString& pasta,
                               MessageSink& sink, const UMalaDireta::ProgressoCSV& progresso)
{
    const QString inscricao = FuncaoGeral::FindBySql(
        c, QStringLiteral("SELECT INSCRICAO FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {}, QStringLiteral("INSCRICAO"));
    const QString cnpj = report::formatEditMask(inscricao.trimmed(), QStringLiteral("00.000.000/0000-00;0;_"));
    return mala_impl::gerar(c, sqlDiarias(e, cnpj, QDate::currentDate()),
                            QDir(pasta).filePath(QStringLiteral("diarias.csv")), QStringLiteral("EXTENSO"), false, true,
                            sink, progresso);
}

} // namespace reports_employees
