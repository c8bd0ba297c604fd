#include "payroll/Fechamento.h"

#include "data/DbErrorMessages.h"

#include "calculation/Apropriacao.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/HistoricoEventos.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"

#include "platform/system/Folders.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <stdexcept>

namespace payroll {

namespace {

QString textoFc(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

[[noreturn]] void falhaArquivo(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

} // namespace

Fechamento::Fechamento(FuncaoGeral::DbCtx db, ParametrosFechamento p, CalcularLote calcular)
    : m_db(db), m_p(std::move(p)), m_calcular(std::move(calcular))
{
}

std::optional<QString> Fechamento::recusa() const
{
    const db::Value tem = db::scalar(m_db.tx,
                                     QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M "
                                                    "AND TIPOFOLHA = :T"),
                                     {{QStringLiteral("A"), m_p.ano}, {QStringLiteral("M"), m_p.mes},
                                      {QStringLiteral("T"), m_p.tipo}});
    if (tem.isNull())
        return kMsgNaoAberta;
    if (FuncaoGeral::VerificaFolhaFechada(m_db, m_p.ano + m_p.mes, m_p.tipo,
                                          m_p.orgao ? QString::number(*m_p.orgao) : QString()))
        return kMsgJaFechada;
    return std::nullopt;
}

bool Fechamento::recalcula() const
{
    return textoFc(db::scalar(m_db.tx, QStringLiteral("SELECT FIRST 1 CALC_FOL_FECHAMENTO FROM PARAMS_SYSTEM")))
           == QLatin1String("S");
}

ResultadoFechamento Fechamento::executar(const ProgressoFechamento& progresso)
{
    db::Transaction& tx = m_db.tx;
    tx.commitRetaining();
    ResultadoFechamento r;
    m_snapshot.clear();
    try {
        std::vector<PessoaNaFolha> pessoas;
        const std::vector<VinculoFechamento> vinculos =
            lerVinculosFechamento(tx, m_p.ano, m_p.mes, m_p.tipo, m_p.orgao, &pessoas);
        const int total = int(vinculos.size());
        r.vinculos = total;

        if (recalcula()) {
            if (!m_calcular)
                throw std::logic_error("O recálculo da folha não está disponível.");
            FolhaRecalculo folha{m_p.ano, m_p.mes, m_p.tipo, calculation::tdNone};
            folha.tipoDecimo = calculation::StringTipoDecimo(textoFc(db::scalar(
                tx,
                QStringLiteral("SELECT FIRST 1 TIPODECIMO FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND "
                               "TIPOFOLHA = :T"),
                {{QStringLiteral("A"), m_p.ano}, {QStringLiteral("M"), m_p.mes}, {QStringLiteral("T"), m_p.tipo}})));
            std::vector<VinculoRecalculo> lista;
            std::vector<int> posicao;
            for (int i = 0; i < total; ++i) {
                const VinculoFechamento& v = vinculos[std::size_t(i)];
                if (v.processa != QLatin1String("S"))
                    continue;
                lista.push_back({v.matricula, v.cdFunciona, v.cdNivSal.isNull() ? QString() : v.cdNivSal.toString(),
                                 QString::number(v.cargo)});
                posicao.push_back(i);
            }
            if (!lista.empty())
                m_calcular(folha, lista, [&](int n, int) {
                    const int i = posicao[std::size_t(n - 1)];
                    return !progresso || progresso(i + 1, total, vinculos[std::size_t(i)]);
                });
        }

        const CompetenciaFechamento comp = lerCompetenciaFechamento(tx, m_p.ano, m_p.mes, m_p.tipo, &pessoas);
        m_snapshot.reserve(comp.totalItens());
        calculation::Apropriacao apropriacao(tx);
        if (m_p.operadorReservado) {
            // What the appropriation of every bond needs, read at once after the recalculation.
            std::vector<QString> matriculas;
            matriculas.reserve(vinculos.size());
            for (const VinculoFechamento& v : vinculos)
                matriculas.push_back(v.matricula);
            apropriacao.carregar(matriculas, m_p.ano, m_p.mes);
        }
        for (int i = 0; i < total; ++i) {
            const VinculoFechamento& v = vinculos[std::size_t(i)];
            if (progresso && !progresso(i + 1, total, v))
                throw data::Abort();
            validarVinculo(comp, v, r.inconsistencias, m_snapshot);
            try {
                apropriacao.Apropriar(m_p.operadorReservado, v.matricula, m_p.ano, m_p.mes, m_p.tipo);
            } catch (const data::Abort&) {
                throw;
            } catch (...) {
                data::relancarComPrefixo(QStringLiteral("Erro no fechamento da matrícula %1:\r\r").arg(v.matricula), tx);
            }
        }
        ordenarInconsistencias(r.inconsistencias);
        if (r.inconsistencias.empty()) {
            gravarFechamento();
            r.fechada = true;
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return r;
}

void Fechamento::gravarSnapshot()
{
    // The files of the previous closing go first: a failure never stores them
    // as this closing's snapshot. The folder is the owner's only.
    if (!sys::createPrivateFolder(m_p.pastaTemp))
        falhaArquivo(QStringLiteral("Não foi possível criar a pasta %1.").arg(m_p.pastaTemp));
    const QString xml = QDir(m_p.pastaTemp).filePath(kArquivoSnapshot);
    const QString pacote = QDir(m_p.pastaTemp).filePath(kArquivoPacote);
    for (const QString& f : {xml, pacote})
        if (QFile::exists(f) && !QFile::remove(f))
            falhaArquivo(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(f));
    escreverSnapshot(m_snapshot, xml, pacote);
}

void Fechamento::gravarFechamento()
{
    db::Transaction& tx = m_db.tx;
    const db::Value orgao = m_p.orgao ? db::Value(*m_p.orgao) : db::Value();
    // The payroll's copy of the event flags is completed before the closing
    // row freezes it: every event with pay rows keeps the flags it was paid with.
    data::completarHistoricoEventos(tx, m_p.ano, m_p.mes, m_p.tipo.isEmpty() ? QChar(u'N') : m_p.tipo.at(0));
    tx.execute(QStringLiteral("INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) "
                              "VALUES (:A, :M, :T, :O, :TF)"),
               {{QStringLiteral("A"), m_p.ano},
                {QStringLiteral("M"), m_p.mes},
                {QStringLiteral("T"), m_p.tipo},
                {QStringLiteral("O"), orgao},
                {QStringLiteral("TF"), m_p.orgao ? db::Value() : db::Value(QStringLiteral("FECHADA"))}});
    // The snapshot's files hold the whole payroll: they go as soon as the
    // packed bytes are read, also when anything failed.
    const auto semArquivos = qScopeGuard([this] {
        for (const QString& nome : {kArquivoSnapshot, kArquivoPacote})
            QFile::remove(QDir(m_p.pastaTemp).filePath(nome));
    });
    gravarSnapshot();
    QFile f(QDir(m_p.pastaTemp).filePath(kArquivoPacote));
    if (!f.open(QIODevice::ReadOnly))
        falhaArquivo(QStringLiteral("Não foi possível ler o arquivo %1.").arg(f.fileName()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        falhaArquivo(QStringLiteral("Não foi possível ler o arquivo %1.").arg(f.fileName()));
    tx.execute(QStringLiteral("INSERT INTO LOG_FECHAMENTOS (ANO,MES,TIPOFOLHA,CD_ORGAO,FP_FILE,DATA) VALUES "
                              "(:PANO,:PMES,:PTIPOFOLHA,:PCD_ORGAO,:PFP_FILE,current_timestamp)"),
               {{QStringLiteral("PANO"), m_p.ano},
                {QStringLiteral("PMES"), m_p.mes},
                {QStringLiteral("PTIPOFOLHA"), m_p.tipo},
                {QStringLiteral("PCD_ORGAO"), orgao},
                {QStringLiteral("PFP_FILE"), db::Value(bytes)}});
}

void escreverSnapshot(const std::vector<LinhaSnapshot>& linhas, const QString& arquivoXml,
                      const QString& arquivoPacote)
{
    escreverXmlSnapshot(linhas, arquivoXml);
    FuncaoGeral::Comprimir(arquivoPacote, {arquivoXml});
}

void escreverXmlSnapshot(const std::vector<LinhaSnapshot>& linhas, const QString& arquivoXml)
{
    ds::ClientDataset cds;
    cds.setObjectName(QStringLiteral("cdsLogFechamento"));
    cds.addField(QStringLiteral("MATRICULA"), QString(), ds::FieldKind::Text, 8);
    const char* const inteiros[] = {"CD_PROVENTO", "CD_ORGAO", "CD_SETOR", "CD_FONTE", "CD_DEPTO",
                                    "CD_LOTA",     "CD_CARGO", "CD_VINCULO", "VALOR"};
    for (const char* n : inteiros)
        cds.addField(QString::fromLatin1(n), QString(), ds::FieldKind::Integer);
    cds.createDataset();
    // The rows stream from the snapshot straight into the file.
    cds.saveRowsToFile(arquivoXml, int(linhas.size()), [&linhas](int row, const ds::Field& f) -> db::Value {
        const LinhaSnapshot& l = linhas[std::size_t(row)];
        switch (f.index()) {
        case 0: return l.matricula;
        case 1: return l.cdProvento;
        case 2: return l.orgao;
        case 3: return l.setor;
        case 4: return l.fonte;
        case 5: return l.depto;
        case 6: return l.lota;
        case 7: return l.cargo;
        case 8: return l.vinculo;
        default: return l.valor ? db::Value(*l.valor) : db::Value();
        }
    });
}

bool reabrirFolha(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipo,
                  std::optional<std::int64_t> orgao)
{
    const FuncaoGeral::SqlParams folha = {
        {QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}, {QStringLiteral("T"), tipo}};
    try {
        if (!orgao) {
            if (db::scalar(tx,
                           QStringLiteral("SELECT FIRST 1 1 FROM FP_GERADA WHERE ANO = :A AND MES = :M AND "
                                          "TIPOFOLHA = :T AND CD_ORGAO IS NULL"),
                           folha)
                    .isNull())
                return false;
            tx.execute(QStringLiteral("DELETE FROM FP_GERADA WHERE ANO = :A AND MES = :M AND TIPOFOLHA = :T"), folha);
        } else {
            FuncaoGeral::SqlParams p = folha;
            p.emplace_back(QStringLiteral("O"), db::Value(*orgao));
            if (db::scalar(tx,
                           QStringLiteral("SELECT FIRST 1 1 FROM FP_GERADA WHERE ANO = :A AND MES = :M AND "
                                          "TIPOFOLHA = :T AND CD_ORGAO = :O"),
                           p)
                    .isNull())
                return false;
            tx.execute(QStringLiteral("DELETE FROM FP_GERADA WHERE ANO = :A AND MES = :M AND TIPOFOLHA = :T AND "
                                      "(CD_ORGAO = :O OR CD_ORGAO IS NULL)"),
                       p);
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return true;
}

} // namespace payroll
