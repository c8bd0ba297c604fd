#include "courts/RelatorioFinanceiroTCU.h"

#include "courts/ColunasConsulta.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "platform/office/Workbook.h"
#include "platform/office/ZipArchive.h"
#include "platform/report/Format.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QDataStream>
#include <QTextStream>

namespace courts::tcu {

using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace {

const QString kSemValor = QStringLiteral("#########0.00");

QString texto(const QryTemp& q, const char* coluna) { return textoColuna(q, coluna); }
QDate data(const QryTemp& q, const char* coluna) { return dataColuna(q, coluna); }

QString dataTexto(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString valorTexto(sys::Currency v)
{
    return report::formatNumber(v, kSemValor);
}

// A bond as the selection reads it.
struct LinhaTCU
{
    QString cdUnidOrcTcm, cdorgTcm;
    QString orgao, servidor, cpf, matricula, municipio, uf;
    QDate admissao, exclusao;
    QString natureza, cargo, numOrgao, mes, ano, tipoVinculo, jornada, categoria, aposentado;
    sys::Currency bruto;
};

struct Beneficio
{
    QDate inicio, aposentadoria;
    QString cpfInstituidor, nomeInstituidor;
};

struct Instituidor
{
    QString matricula, nome, cpf, cargo, natureza, jornada, categoria, tipoVinculo, ativo;
    QDate admissao, exclusao;
};

QString categoriaDe(const QryTemp& q, const char* doVinculo, const char* doTipo)
{
    const QString v = texto(q, doVinculo);
    return v.isEmpty() ? texto(q, doTipo) : v;
}

bool ehCE(const OpcoesTCU& o) { return o.uf.trimmed().compare(QStringLiteral("CE"), Qt::CaseInsensitive) == 0; }

// The competence and the bond types with the filters, over the pay rows.
data::CondicaoFiltro filtroFolha(const OpcoesTCU& o)
{
    data::CondicaoFiltro f = data::filtroBase(o.escolhas, data::FiltroSobre::Folha, false);
    f.sql += QStringLiteral(" AND F.MES_REF = :TCU_MES AND F.ANO_REF = :TCU_ANO");
    f.params.emplace_back(QStringLiteral("TCU_MES"), db::Value(o.escolhas.mes));
    f.params.emplace_back(QStringLiteral("TCU_ANO"), db::Value(o.escolhas.ano));
    return f;
}

// The advanced bank list over the bond's bank, for the statements that join the bond.
data::CondicaoFiltro filtroBancoTCU(const OpcoesTCU& o)
{
    return o.escolhas.avancado ? data::filtroBanco(o.escolhas, QStringLiteral("VF.BANCO")) : data::CondicaoFiltro();
}

// The pay rows are summed per bond, bond type, sector and competence first (a narrow grouping
// over the pay rows alone), then the bond's registers are joined to those few rows.
QString sqlSelecao(bool ce, const QString& filtro, const QString& filtroVinculo)
{
    QString sql = QStringLiteral("SELECT ");
    if (ce)
        sql += QStringLiteral("UO.CD_UNID_ORC_TCM, O.CDORG_TCM, UO.NOME NOME_UO, ");
    sql += QStringLiteral(
        "O.NOME ORGAO, FUNC.NOME SERVIDOR, FUNC.CPF, VF.MATRICULA, M.NOME_MUNICIPIO MUNICIPIO, M.COD_UF UF, "
        "VF.DAT_ADMISS DT_EXERCICIO, VF.CARGO CODCARGO, C.NATUREZA_CARGO NATUREZA, C.NOME CARGO, S.NUM_SETOR, "
        "O.NUM_ORGAO, G.MES_REF MES, G.ANO_REF ANO, VF.DATA_DESLIG EXCLUSAO, V.TIPO_VINCULO, VF.HORA_SEM JORNADA, "
        "VF.CATEGORIA_SITUACAO CATEGORIA, V.CATEGORIA_SITUACAO CATEGORIA_TIPO, VF.APOSENTADO, G.BRUTO "
        "FROM (SELECT F.MATRICULA, F.VINCULO, F.CD_SETOR, F.MES_REF, F.ANO_REF, ");
    if (ce)
        sql += QStringLiteral("F.CD_UNID_ORC, ");
    sql += QStringLiteral("SUM(COALESCE(F.VL_TOTAL_PRO, 0)) BRUTO FROM FOLHA F "
                          "WHERE F.TIPOFOLHA NOT IN ('P', 'A', 'F', 'D')")
           + filtro + QStringLiteral(" GROUP BY F.MATRICULA, F.VINCULO, F.CD_SETOR, F.MES_REF, F.ANO_REF");
    if (ce)
        sql += QStringLiteral(", F.CD_UNID_ORC");
    sql += QStringLiteral(") G "
                          "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = G.MATRICULA "
                          "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                          "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                          "JOIN CARGOS C ON C.CODIGO = VF.CARGO "
                          "JOIN VINCULOS V ON V.CODIGO = G.VINCULO "
                          "JOIN SETOR S ON S.CODIGO = G.CD_SETOR "
                          "JOIN ENTIDADE E ON E.ENT_PADRAO = 'S' "
                          "JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE ");
    if (ce)
        sql += QStringLiteral("JOIN UNID_ORC UO ON UO.CODIGO = G.CD_UNID_ORC ");
    sql += QStringLiteral("WHERE S.INF_TCM = 'S' AND COALESCE(V.TIPO_VINCULO, '00') <> '17' "
                          "AND COALESCE(VF.SITUACAO_FUNCIONAL, '00') <> '14'")
           + filtroVinculo + QStringLiteral(" ORDER BY ");
    if (ce)
        sql += QStringLiteral("UO.NOME, UO.CD_UNID_ORC_TCM, O.CDORG_TCM, ");
    // By person, organ, CPF and bond; a bond's rows then by its bond type's category and class and
    // the sector's number. The other columns of the grouping are the same for all rows of a bond
    // (its own registers, the entity, the one competence) and would only lengthen the sort.
    sql += QStringLiteral("FUNC.NOME, O.NOME, FUNC.CPF, VF.MATRICULA, V.CATEGORIA_SITUACAO, V.TIPO_VINCULO, S.NUM_SETOR");
    return sql;
}

LinhaTCU lerLinha(const QryTemp& q, bool ce)
{
    LinhaTCU l;
    if (ce) {
        l.cdUnidOrcTcm = texto(q, "CD_UNID_ORC_TCM");
        l.cdorgTcm = texto(q, "CDORG_TCM");
    }
    l.orgao = texto(q, "ORGAO");
    l.servidor = texto(q, "SERVIDOR");
    l.cpf = texto(q, "CPF");
    l.matricula = texto(q, "MATRICULA");
    l.municipio = texto(q, "MUNICIPIO");
    l.uf = texto(q, "UF");
    l.admissao = data(q, "DT_EXERCICIO");
    l.exclusao = data(q, "EXCLUSAO");
    l.natureza = texto(q, "NATUREZA");
    l.cargo = texto(q, "CARGO");
    l.numOrgao = texto(q, "NUM_ORGAO");
    l.mes = texto(q, "MES");
    l.ano = texto(q, "ANO");
    l.tipoVinculo = texto(q, "TIPO_VINCULO");
    l.jornada = texto(q, "JORNADA");
    l.categoria = categoriaDe(q, "CATEGORIA", "CATEGORIA_TIPO");
    l.aposentado = texto(q, "APOSENTADO");
    l.bruto = q.value(QStringLiteral("BRUTO")).toCurrency();
    return l;
}

// The selection, row by row; false from `cada` stops it.
void percorrerSelecao(const FuncaoGeral::DbCtx& c, const OpcoesTCU& o, const std::function<void(const LinhaTCU&)>& cada)
{
    data::CondicaoFiltro f = filtroFolha(o);
    const data::CondicaoFiltro banco = filtroBancoTCU(o);
    const QString sql = sqlSelecao(ehCE(o), f.sql, banco.sql);
    f.params.insert(f.params.end(), banco.params.begin(), banco.params.end());
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, sql, f.params, false, c.env);
    const bool ce = ehCE(o);
    while (q.next())
        cada(lerLinha(q, ce));
}

// The rows of the critique's pass kept on disk for the file's pass, so the selection (a grouped
// read of the competence's pay rows and its sort) runs once; memory stays flat in the rows.
class SelecaoGravada
{
public:
    SelecaoGravada()
    {
        if (!m_arquivo.open())
            throw textfile::Error(QStringLiteral("Não foi possível criar o arquivo temporário do relatório."));
        m_saida.setDevice(&m_arquivo);
    }

    void gravar(const LinhaTCU& l)
    {
        m_saida << l.cdUnidOrcTcm << l.cdorgTcm << l.orgao << l.servidor << l.cpf << l.matricula << l.municipio
                << l.uf << l.admissao << l.exclusao << l.natureza << l.cargo << l.numOrgao << l.mes << l.ano
                << l.tipoVinculo << l.jornada << l.categoria << l.aposentado << qint64(l.bruto.raw());
        if (m_saida.status() != QDataStream::Ok)
            throw textfile::Error(QStringLiteral("Não foi possível gravar o arquivo temporário do relatório."));
    }

    void percorrer(const std::function<void(const LinhaTCU&)>& cada)
    {
        if (!m_arquivo.flush() || !m_arquivo.seek(0))
            throw textfile::Error(QStringLiteral("Não foi possível ler o arquivo temporário do relatório."));
        QDataStream entrada(&m_arquivo);
        LinhaTCU l;
        qint64 bruto = 0;
        while (!entrada.atEnd()) {
            entrada >> l.cdUnidOrcTcm >> l.cdorgTcm >> l.orgao >> l.servidor >> l.cpf >> l.matricula >> l.municipio
                >> l.uf >> l.admissao >> l.exclusao >> l.natureza >> l.cargo >> l.numOrgao >> l.mes >> l.ano
                >> l.tipoVinculo >> l.jornada >> l.categoria >> l.aposentado >> bruto;
            if (entrada.status() != QDataStream::Ok)
                throw textfile::Error(QStringLiteral("Não foi possível ler o arquivo temporário do relatório."));
            l.bruto = sys::Currency::fromRaw(bruto);
            cada(l);
        }
    }

private:
    QTemporaryFile m_arquivo;
    QDataStream m_saida;
};

// The first benefit row of every bond.
QHash<QString, Beneficio> lerBeneficios(const FuncaoGeral::DbCtx& c)
{
    QHash<QString, Beneficio> b;
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT MATRICULA, DTCONSBENEF, DTA_APOSENTADORIA, CPF_EXSERV, NOME_EXSERV "
                                          "FROM BENEFICIO_RPPS WHERE MATRICULA IS NOT NULL ORDER BY MATRICULA, CODIGO"),
                           {}, false, c.env);
    while (q.next()) {
        const QString m = texto(q, "MATRICULA");
        if (!b.contains(m))
            b.insert(m, {data(q, "DTCONSBENEF"), data(q, "DTA_APOSENTADORIA"), texto(q, "CPF_EXSERV"),
                         texto(q, "NOME_EXSERV")});
    }
    return b;
}

// The servants who may have instituted a pension: bonds of category 5 (the bond's or its
// type's) among the chosen bond types and filters, the first by person name for each CPF
// a benefit names.
QHash<QString, Instituidor> lerInstituidores(const FuncaoGeral::DbCtx& c, const OpcoesTCU& o)
{
    const data::CondicaoFiltro f = data::filtroBase(o.escolhas, data::FiltroSobre::Vinculo, false);
    QHash<QString, Instituidor> r;
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT VF.MATRICULA, FUNC.NOME, FUNC.CPF, C.NOME CARGO, C.NATUREZA_CARGO NATUREZA, "
                       "VF.DAT_ADMISS, VF.DATA_DESLIG, VF.HORA_SEM, VF.CATEGORIA_SITUACAO CATEGORIA, "
                       "V.CATEGORIA_SITUACAO CATEGORIA_TIPO, V.TIPO_VINCULO, VF.ATIVO "
                       "FROM VINCULOS_FUNCIONARIO VF "
                       "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                       "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                       "LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO "
                       "WHERE (VF.CATEGORIA_SITUACAO = 5 OR V.CATEGORIA_SITUACAO = 5) "
                       "AND FUNC.CPF IN (SELECT B.CPF_EXSERV FROM BENEFICIO_RPPS B)")
            + f.sql + QStringLiteral(" ORDER BY FUNC.NOME, VF.MATRICULA"),
        f.params, false, c.env);
    while (q.next()) {
        const QString cpf = texto(q, "CPF");
        if (r.contains(cpf))
            continue;
        Instituidor i;
        i.matricula = texto(q, "MATRICULA");
        i.nome = texto(q, "NOME");
        i.cpf = cpf;
        i.cargo = texto(q, "CARGO");
        i.natureza = texto(q, "NATUREZA");
        i.admissao = data(q, "DAT_ADMISS");
        i.exclusao = data(q, "DATA_DESLIG");
        i.jornada = texto(q, "HORA_SEM");
        i.categoria = categoriaDe(q, "CATEGORIA", "CATEGORIA_TIPO");
        i.tipoVinculo = texto(q, "TIPO_VINCULO");
        i.ativo = texto(q, "ATIVO");
        r.insert(cpf, i);
    }
    return r;
}

// Per bond, the credit events of its pay rows in the payroll that lack the ceiling flag.
QHash<QString, QStringList> lerEventosSemTeto(const FuncaoGeral::DbCtx& c, const OpcoesTCU& o)
{
    QHash<QString, QStringList> r;
    // Most registers flag every credit event: then no pay row needs to be read.
    if (db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 1 FROM PROVENTOS P WHERE P.TIPO = '+' "
                                        "AND COALESCE(P.TETO_MUNICIPAL, '') = ''"))
            .isNull())
        return r;
    data::CondicaoFiltro f = filtroFolha(o);
    QryTemp q(c.tx);
    SqlParams p = f.params;
    p.emplace_back(QStringLiteral("TCU_TIPO"), db::Value(o.escolhas.tipoFolha));
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT F.MATRICULA, F.CD_PROVENTO, P.NOME FROM FOLHA F "
                                          "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                                          "WHERE F.TIPOFOLHA = :TCU_TIPO AND P.TIPO = '+' "
                                          "AND COALESCE(P.TETO_MUNICIPAL, '') = ''")
                               + f.sql + QStringLiteral(" ORDER BY F.MATRICULA, F.CD_PROVENTO"),
                           p, false, c.env);
    while (q.next())
        r[texto(q, "MATRICULA")] << texto(q, "CD_PROVENTO") + u'-' + texto(q, "NOME");
    return r;
}

// Every bond's credits of ceiling-base events in the one payroll type. The pay rows are summed
// per bond first; the registers (one row each per bond) are then joined to those sums only.
QHash<QString, sys::Currency> lerValoresTeto(const FuncaoGeral::DbCtx& c, const OpcoesTCU& o)
{
    data::CondicaoFiltro f = filtroFolha(o);
    const data::CondicaoFiltro banco = filtroBancoTCU(o);
    f.params.emplace_back(QStringLiteral("TCU_TIPO"), db::Value(o.escolhas.tipoFolha));
    f.params.insert(f.params.end(), banco.params.begin(), banco.params.end());
    QHash<QString, sys::Currency> r;
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT G.MATRICULA, G.TETO_REMUN FROM (SELECT F.MATRICULA, "
                                          "SUM(COALESCE(F.VL_TOTAL_PRO, 0)) TETO_REMUN FROM FOLHA F "
                                          "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                                          "WHERE P.TETO_MUNICIPAL = 'S' AND F.TIPOFOLHA = :TCU_TIPO")
                               + f.sql
                               + QStringLiteral(" GROUP BY F.MATRICULA) G "
                                                "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = G.MATRICULA "
                                                "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                                                "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                                                "JOIN MUNICIPIO M ON M.COD_IBGE = FUNC.COD_IBGE "
                                                "JOIN CARGOS C ON C.CODIGO = VF.CARGO WHERE 1 = 1")
                               + banco.sql,
                           f.params, false, c.env);
    while (q.next())
        r.insert(texto(q, "MATRICULA"), q.value(QStringLiteral("TETO_REMUN")).toCurrency());
    return r;
}

void avisar(const FuncaoGeral::DbCtx& c, const QString& texto, data::MessageSink::Icon icone)
{
    if (c.env.mensagens)
        c.env.mensagens->show(data::kAttentionTitle, texto, icone);
}

bool codigoTcmValido(const QString& v) { return !v.isEmpty() && v != QLatin1String("00") && v.size() == 2; }

QString codigoOrgao(const LinhaTCU& l, bool ce) { return ce ? l.cdorgTcm + l.cdUnidOrcTcm : l.numOrgao; }

} // namespace

const QString kCabecalhoTCU = QStringLiteral(
    "orgao#esfera#municipio#uf#nome do servidor#cpf do servidor#matricula#regime#cargo#natureza do cargo#data de "
    "exercicio#data de aposentadoria#data de exclusao#jornada#categoria da situacao#nome do pensionista#cpf do "
    "pensionista#mes da folha/ano#valor bruto#valor para teto#valor abate teto");

QString TrataStringRptTCU(const QString& texto)
{
    QString r = texto;
    return r.remove(u'#');
}

ParametrosTCU lerParametros(const FuncaoGeral::DbCtx& c)
{
    ParametrosTCU p;
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT FIRST 1 VLR_TETO_REMUNERATORIO, TIPO_ENT_TCM, COD_MUN FROM PARAMS_SYSTEM "
                                          "ORDER BY CODIGO"),
                           {}, false, c.env);
    if (q.next()) {
        if (!q.isNull(QStringLiteral("VLR_TETO_REMUNERATORIO")))
            p.tetoConfigurado = q.value(QStringLiteral("VLR_TETO_REMUNERATORIO")).toCurrency();
        p.tipoEntTcm = texto(q, "TIPO_ENT_TCM");
        p.codMun = texto(q, "COD_MUN");
    }
    return p;
}

sys::Currency tetoRemuneratorio(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes)
{
    const ParametrosTCU p = lerParametros(c);
    if (p.tetoConfigurado)
        return *p.tetoConfigurado;
    QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT FIRST 1 SUM(COALESCE(F.VL_TOTAL_PRO, 0)) TETO_REMUN FROM FOLHA F "
                       "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                       "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                       "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                       "JOIN MUNICIPIO M ON M.COD_IBGE = FUNC.COD_IBGE "
                       "JOIN CARGOS C ON C.CODIGO = VF.CARGO "
                       "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                       "WHERE VF.ATIVO = 'S' AND VF.TETO_MUNICIPAL = 'S' AND P.TETO_MUNICIPAL = 'S' "
                       "AND F.MES_REF = :MES AND F.ANO_REF = :ANO "
                       "GROUP BY O.NOME, FUNC.NOME, FUNC.CPF, VF.MATRICULA, M.NOME_MUNICIPIO, M.COD_UF, VF.DAT_ADMISS, "
                       "C.NATUREZA_CARGO, C.NOME, F.MES_REF, F.ANO_REF, VF.DATA_DESLIG, VF.HORA_SEM "
                       "ORDER BY O.NOME, FUNC.NOME, FUNC.CPF, VF.MATRICULA, M.NOME_MUNICIPIO, M.COD_UF, VF.DAT_ADMISS, "
                       "C.NATUREZA_CARGO, C.NOME, F.MES_REF, F.ANO_REF, VF.DATA_DESLIG, VF.HORA_SEM"),
        {{QStringLiteral("MES"), db::Value(mes)}, {QStringLiteral("ANO"), db::Value(ano)}}, false, c.env);
    return q.next() && !q.isNull(QStringLiteral("TETO_REMUN")) ? q.value(QStringLiteral("TETO_REMUN")).toCurrency()
                                                               : sys::Currency();
}

QString checarTCU(const FuncaoGeral::DbCtx& c, const QString& pasta, const QString& mes)
{
    const ParametrosTCU p = lerParametros(c);
    const bool gestor = !db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 1 FROM VINCULOS_FUNCIONARIO WHERE PROCESSA = 'S' "
                                                         "AND ATIVO = 'S' AND TETO_MUNICIPAL = 'S'"))
                             .isNull();
    if (!gestor && (!p.tetoConfigurado || p.tetoConfigurado->raw() == 0))
        return QStringLiteral("Para geração deste arquivo é preciso selecionar o GESTOR como Base de Teto Remuneratório "
                              "na Aba Vínculos dos Funcionários/Dados Complementares ou preencher o campo teto "
                              "remuneratório em configurações.");
    if (db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 1 FROM PROVENTOS WHERE TETO_MUNICIPAL = 'S'")).isNull())
        return QStringLiteral("Para geração deste arquivo é preciso marcar pelo menos um Evento como Base de Teto "
                              "Remuneratório no cadastro de Eventos");
    if (pasta.trimmed().isEmpty())
        return QStringLiteral("Preencha o caminho do arquivo");
    if (mes.trimmed().isEmpty())
        return QStringLiteral("Preencha o Mês");
    return {};
}

QString nomeArquivoZipTCU(const ParametrosTCU& p, const QString& ano, const QString& mes, const QString& codOrgao)
{
    return p.codMun + ano + mes
           + (p.tipoEntTcm == QLatin1String("1") ? QStringLiteral("PAAAAIP.zip")
                                                 : QStringLiteral("C") + codOrgao + QStringLiteral("IP.zip"));
}

// ------------------------------------------------------------------ summary rows

namespace {
enum ColunaResumo {
    rOrgao, rCodOrgao, rMunicipio, rUf, rMatricula, rNome, rCpf, rCargo, rAdmissao, rAposentadoria, rJornada,
    rBruto, rTeto, rAbate, rExclusao, rCategoria, rNomePensionista, rCpfPens, rNumColunas
};
const QChar kSep(0x1f);
} // namespace

ResumoTCU::ResumoTCU() : m_arquivo(std::make_unique<QTemporaryFile>())
{
    if (!m_arquivo->open())
        throw textfile::Error(QStringLiteral("Não foi possível criar o arquivo temporário do relatório."));
}

ResumoTCU::~ResumoTCU() = default;

const QStringList& ResumoTCU::colunas()
{
    static const QStringList c = {
        QStringLiteral("ORGAO"),     QStringLiteral("COD_ORGAO"),         QStringLiteral("MUNICIPIO"),
        QStringLiteral("UF"),        QStringLiteral("MATRICULA"),         QStringLiteral("NOME"),
        QStringLiteral("CPF"),       QStringLiteral("CARGO"),             QStringLiteral("DTA_ADMISS"),
        QStringLiteral("DTA_APOSENTADORIA"), QStringLiteral("JORNADA"),   QStringLiteral("BRUTO"),
        QStringLiteral("TETO"),      QStringLiteral("ABATE"),             QStringLiteral("DTA_EXCLUSAO"),
        QStringLiteral("CATEGORIA"), QStringLiteral("NOME_PENSIONISTA"),  QStringLiteral("CPF_PENS")};
    return c;
}

void ResumoTCU::adicionar(const QStringList& campos)
{
    QStringList limpos;
    for (const QString& c : campos)
        limpos << QString(c).replace(kSep, u' ').replace(u'\n', u' ');
    const QByteArray linha = limpos.join(kSep).toUtf8() + '\n';
    if (m_arquivo->write(linha) != linha.size())
        throw textfile::Error(QStringLiteral("Não foi possível gravar o arquivo temporário do relatório."));
    ++m_linhas;
}

report::DataSource ResumoTCU::cursor() const
{
    m_arquivo->flush();
    auto f = std::make_shared<QFile>(m_arquivo->fileName());
    if (!f->open(QIODevice::ReadOnly))
        throw textfile::Error(QStringLiteral("Não foi possível ler o arquivo temporário do relatório."));
    return report::DataSource::cursor(
        colunas(),
        [f](std::vector<report::Value>& row) {
            const QByteArray bytes = f->readLine();
            if (bytes.isEmpty())
                return false;
            const QStringList c = QString::fromUtf8(bytes.chopped(bytes.endsWith('\n') ? 1 : 0)).split(kSep);
            row.assign(rNumColunas, report::Value());
            for (int i = 0; i < rNumColunas && i < c.size(); ++i) {
                const QString& v = c.at(i);
                if (v.isEmpty())
                    continue;
                switch (i) {
                case rAdmissao:
                case rAposentadoria:
                case rExclusao:
                    row[std::size_t(i)] = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
                    break;
                case rBruto:
                case rTeto:
                case rAbate:
                    row[std::size_t(i)] = sys::Currency::parse(QString(v).replace(u',', u'.')).value_or(sys::Currency());
                    break;
                default:
                    row[std::size_t(i)] = v;
                }
            }
            return true;
        },
        int(m_linhas));
}

// ------------------------------------------------------------------ the run

ResultadoTCU gerarRelatorioFinanceiro(const FuncaoGeral::DbCtx& c, const OpcoesTCU& o,
                                      data::AndamentoExportacao& andamento,
                                      const std::function<void(const QStringList&)>& mostrarErros)
{
    ResultadoTCU r;
    const bool ce = ehCE(o);
    const ParametrosTCU param = lerParametros(c);
    const QString base = QStringLiteral("PE") + o.escolhas.ano + o.escolhas.mes;
    const QString arquivo = o.pasta + u'/' + base
                            + (o.formato == FormatoTCU::Texto ? QStringLiteral(".TXT") : QStringLiteral(".SIP"));

    QHash<QString, Beneficio> beneficios;
    QHash<QString, Instituidor> instituidores;
    QString ultimoCodigoOrgao;
    qint64 selecionadas = 0;
    SelecaoGravada selecao;

    data::ExportacaoTribunal e;
    e.pasta = o.pasta;
    e.preparar = [&] {
        if (o.formato == FormatoTCU::Compactado) {
            data::exigirComponente(param.codMun, QStringLiteral("o código do município"));
        }
    };
    e.verificacoes.push_back([&](data::ErrosExportacao& erros, data::AndamentoExportacao& a) {
        beneficios = lerBeneficios(c);
        instituidores = lerInstituidores(c, o);
        const QHash<QString, QStringList> eventos = lerEventosSemTeto(c, o);
        const bool criticaCE = ce && param.tipoEntTcm == QLatin1String("2");
        percorrerSelecao(c, o, [&](const LinhaTCU& l) {
            ++selecionadas;
            selecao.gravar(l);
            data::avancar(a, QStringLiteral("Criticando"), selecionadas, 0);
            ultimoCodigoOrgao = codigoOrgao(l, ce);
            QStringList msgs;
            const auto ben = beneficios.constFind(l.matricula);
            const bool temBen = ben != beneficios.constEnd();
            if ((l.tipoVinculo == QLatin1String("15") || l.tipoVinculo == QLatin1String("16")
                 || l.aposentado == QLatin1String("S"))
                && (!temBen || !ben->inicio.isValid()))
                msgs << QStringLiteral("    Funcionário APOSENTADO/PENSIONISTA sem dados do benefício preenchidos.");
            if (criticaCE) {
                if (!codigoTcmValido(l.cdorgTcm))
                    msgs << QStringLiteral("    Campo \"Código do TCM do Órgão\" com valor inválido.");
                if (!codigoTcmValido(l.cdUnidOrcTcm))
                    msgs << QStringLiteral("    Campo \"Código do TCM da Unidade Orçamentária\" com valor inválido.");
            }
            if (l.categoria.isEmpty())
                msgs << QStringLiteral("    Campo \"Categoria da Situação\" no cadastro de funcionários não está preenchido.");
            if (l.natureza.isEmpty())
                msgs << QStringLiteral("Campo \"Natureza do Cargo\" não está preenchido no cadastro do cargo não está "
                                       "preenchido.");
            for (const QString& ev : eventos.value(l.matricula))
                msgs << QStringLiteral("    Campo \"Teto Remuneratório\" no Evento \"%1\" não está preenchido .").arg(ev);
            if (l.tipoVinculo == QLatin1String("16") && temBen) {
                if (ben->cpfInstituidor.isEmpty()) {
                    msgs << QStringLiteral("    Pensionista instituidor de pensão não informado");
                } else {
                    const auto ins = instituidores.constFind(ben->cpfInstituidor);
                    if (ins == instituidores.constEnd()) {
                        msgs << QStringLiteral("    Pensionista instituidor de pensão sem dados cadastrados no sistema.");
                    } else {
                        if (ins->tipoVinculo == QLatin1String("15") && !beneficios.value(ins->matricula).inicio.isValid())
                            msgs << QStringLiteral("     Data do início benefício do instituidor de Pensão %1-%2 que está "
                                                   "num vínculo do tipo INATIVO não está preenchida.")
                                        .arg(ins->matricula, ins->nome);
                        if (ins->ativo == QLatin1String("S"))
                            msgs << QStringLiteral("    Funcionário em Atividade no Sistema(Campo ATIVO Marcado) não pode "
                                                   "ser instituidor de pensão por morte (%1-%2).")
                                        .arg(ins->matricula, ins->nome);
                        r.instituidores.insert(ins->matricula);
                    }
                }
            }
            if (msgs.isEmpty())
                return;
            r.achados << l.matricula + u'-' + l.servidor;
            r.achados << msgs;
            for (const QString& m : msgs)
                erros.adicionar(QStringLiteral("TCU"), QString(), l.matricula, l.servidor, m);
        });
    });
    e.mostrarErros = [&](const data::ErrosExportacao&) {
        if (mostrarErros)
            mostrarErros(r.achados);
    };
    e.escritores.push_back({QFileInfo(arquivo).fileName(), [&](textfile::Output& saida, data::AndamentoExportacao& a) {
        if (selecionadas == 0)
            return; // nothing selected: no file at all
        const QHash<QString, sys::Currency> tetos = lerValoresTeto(c, o);
        r.resumo = std::make_shared<ResumoTCU>();
        textfile::Writer& w = saida.open(arquivo, {});
        w.write(kCabecalhoTCU);
        qint64 n = 0;
        selecao.percorrer([&](const LinhaTCU& l) {
            data::avancar(a, QStringLiteral("Gerando"), ++n, selecionadas);
            const bool pensionista = l.tipoVinculo == QLatin1String("16");
            if (!pensionista && r.instituidores.contains(l.matricula))
                return;
            const auto ben = beneficios.constFind(l.matricula);
            if (pensionista && ben == beneficios.constEnd())
                return;
            const QString codOrg = codigoOrgao(l, ce);
            const sys::Currency valorTeto = tetos.value(l.matricula);
            const sys::Currency abate = o.teto >= valorTeto ? sys::Currency() : valorTeto - o.teto;
            QStringList f;
            QString aposentadoria, jornada, exclusao, admissao;
            if (!pensionista) {
                admissao = dataTexto(l.admissao);
                if (l.categoria == QLatin1String("4") && ben != beneficios.constEnd())
                    aposentadoria = dataTexto(ben->inicio);
                exclusao = dataTexto(l.exclusao);
                if (l.categoria != QLatin1String("4") && l.categoria != QLatin1String("5"))
                    jornada = l.jornada;
                f << TrataStringRptTCU(l.orgao) << QStringLiteral("2") << l.municipio << l.uf
                  << TrataStringRptTCU(l.servidor) << l.cpf << l.matricula << QStringLiteral("1")
                  << TrataStringRptTCU(l.cargo) << l.natureza << admissao << aposentadoria << exclusao << jornada
                  << l.categoria << QString() << QString();
            } else {
                const Instituidor ins = instituidores.value(ben->cpfInstituidor);
                admissao = dataTexto(ins.admissao);
                aposentadoria = dataTexto(beneficios.value(ins.matricula).inicio);
                exclusao = dataTexto(ins.exclusao);
                if (ins.categoria != QLatin1String("4") && ins.categoria != QLatin1String("5"))
                    jornada = ins.jornada;
                f << TrataStringRptTCU(l.orgao) << QStringLiteral("2") << l.municipio << l.uf
                  << TrataStringRptTCU(ins.nome) << ins.cpf << ins.matricula << QStringLiteral("1")
                  << TrataStringRptTCU(ins.cargo) << ins.natureza << admissao << aposentadoria << exclusao << jornada
                  << QStringLiteral("5") << TrataStringRptTCU(l.servidor) << TrataStringRptTCU(l.cpf);
            }
            f << l.mes + u'/' + l.ano << valorTexto(l.bruto) << valorTexto(valorTeto) << valorTexto(abate);
            w.write(f.join(u'#'));
            QStringList s(rNumColunas);
            s[rOrgao] = f.at(0);
            s[rCodOrgao] = codOrg;
            s[rMunicipio] = l.municipio;
            s[rUf] = l.uf;
            s[rMatricula] = l.matricula;
            s[rNome] = l.servidor;
            s[rCpf] = l.cpf;
            s[rCargo] = f.at(8);
            s[rAdmissao] = admissao;
            s[rAposentadoria] = aposentadoria;
            s[rJornada] = jornada;
            s[rBruto] = f.at(18);
            s[rTeto] = f.at(19);
            s[rAbate] = f.at(20);
            if (!pensionista) {
                s[rExclusao] = exclusao;
                s[rCategoria] = l.categoria;
            } else {
                s[rNomePensionista] = l.servidor;
                s[rCpfPens] = l.cpf;
            }
            r.resumo->adicionar(s);
        });
    }});

    data::SaidaExportacao s = data::executarExportacao(c.tx, e, andamento, c.env.mensagens);
    r.resultado = s.resultado;
    if (s.resultado != data::ResultadoExportacao::Gerada) {
        r.resumo.reset();
        return r;
    }
    if (selecionadas == 0) {
        r.semRegistros = true;
        r.resumo.reset();
        avisar(c, QStringLiteral("Nenhum registro foi encontrado"), data::MessageSink::Icon::Information);
        return r;
    }
    r.arquivo = arquivo;
    if (o.formato == FormatoTCU::Compactado) {
        const QString zip = o.pasta + u'/' + nomeArquivoZipTCU(param, o.escolhas.ano, o.escolhas.mes, ultimoCodigoOrgao);
        try {
            if (!data::componenteValido(QFileInfo(zip).fileName()))
                throw office::PackageError(QStringLiteral("Nome de arquivo inválido: \"%1\".").arg(QFileInfo(zip).fileName()));
            office::writeZipArchive(zip, {arquivo});
        } catch (const office::PackageError& erro) {
            avisar(c, erro.message(), data::MessageSink::Icon::Warning);
            r.resultado = data::ResultadoExportacao::Falhou;
            r.resumo.reset();
            QFile::remove(arquivo);
            return r;
        }
        QFile::remove(arquivo);
        r.arquivo = zip;
    }
    return r;
}

} // namespace courts::tcu

namespace courts::tcu {

bool gravarPlanilhaTCU(const FuncaoGeral::DbCtx& c, const OpcoesTCU& o, const QString& caminho, QString* erro)
{
    static const char* const kTitulos[] = {
        "Órgão", "Esfera", "Município", "UF", "Nome do servidor", "CPF do servidor", "Matrícula", "Regime", "Cargo",
        "Natureza do cargo", "Data de exercício", "Data de aposentadoria", "Data de exclusão", "Jornada",
        "Categoria da situação", "Nome do pensionista", "CPF do pensionista", "Mês da folha/Ano", "Valor Bruto",
        "Valor para teto", "Valor abate teto"};
    constexpr int kColunas = int(std::size(kTitulos));
    office::Workbook wb(caminho);
    const int s = wb.addSheet(QStringLiteral("Plan1"));
    std::vector<int> largura(kColunas, 0);
    auto medir = [&](int col, const QString& t) { largura[std::size_t(col)] = std::max(largura[std::size_t(col)], int(t.size())); };
    for (int i = 0; i < kColunas; ++i) {
        const QString t = QString::fromUtf8(kTitulos[i]);
        wb.setBoldText(s, 0, i, t);
        medir(i, t);
    }
    const QHash<QString, Beneficio> beneficios = lerBeneficios(c);
    const QHash<QString, sys::Currency> tetos = lerValoresTeto(c, o);
    int linha = 1;
    percorrerSelecao(c, o, [&](const LinhaTCU& l) {
        const Beneficio ben = beneficios.value(l.matricula);
        const sys::Currency valorTeto = tetos.value(l.matricula);
        const sys::Currency abate = o.teto >= valorTeto ? sys::Currency() : valorTeto - o.teto;
        const QString textos[] = {l.orgao, QStringLiteral("2"), l.municipio, l.uf, l.servidor, l.cpf, l.matricula,
                                  QStringLiteral("1"), l.cargo, l.natureza};
        for (int i = 0; i < 10; ++i) {
            wb.setText(s, linha, i, textos[i]);
            medir(i, textos[i]);
        }
        wb.setDate(s, linha, 10, l.admissao);
        wb.setDate(s, linha, 11, ben.aposentadoria);
        wb.setDate(s, linha, 12, l.exclusao);
        for (int i = 10; i <= 12; ++i)
            medir(i, QStringLiteral("dd/mm/yyyy"));
        wb.setText(s, linha, 13, l.jornada);
        wb.setText(s, linha, 14, l.categoria);
        if (l.categoria == QLatin1String("5")) {
            wb.setText(s, linha, 15, ben.nomeInstituidor);
            wb.setText(s, linha, 16, ben.cpfInstituidor);
            medir(15, ben.nomeInstituidor);
            medir(16, ben.cpfInstituidor);
        }
        const QString competencia = l.mes + u'/' + l.ano;
        wb.setText(s, linha, 17, competencia);
        wb.setDecimal(s, linha, 18, l.bruto, QStringLiteral("0.00"));
        wb.setDecimal(s, linha, 19, valorTeto, QStringLiteral("0.00"));
        const QString abateTexto = FuncaoGeral::FormatarValor(abate);
        wb.setText(s, linha, 20, abateTexto);
        medir(13, l.jornada);
        medir(17, competencia);
        medir(18, valorTexto(l.bruto));
        medir(19, valorTexto(valorTeto));
        medir(20, abateTexto);
        ++linha;
    });
    for (int i = 0; i < kColunas; ++i)
        wb.setColumnWidth(s, i, largura[std::size_t(i)] + 2);
    return wb.commit(erro);
}

} // namespace courts::tcu
