// The portal file of a competence and the two SIPREV history files of a year over the
// synthetic entity of N bonds (50,000 by default), each against the raw read of the same
// pay rows (every column) in the same run: the ratios compare, the seconds do not (the
// machine is shared). Peak memory is printed so that a run at 10,000 and one at 50,000
// show whether it stays flat.
//
// The portal file is measured as its raw read is: written twice in the same transaction,
// the faster pass counting (the second finds the statements prepared and the pages of the
// registers it reads in the engine's cache, as the raw read's second pass does); the first
// pass's time and ratio are printed beside it. The two passes must write the same bytes:
// a difference is said and the run fails. Beside the target the raw read of the other rows
// the file must read (F, see leituraOutras) and the file's time against both reads together.
//
//   bench_portal_siprev [bonds] [folder of template databases | -]
//
// ZZ_BENCH_GUARDAR=FOLDER keeps a copy of the written databases there (folha.fdb,
// auditoria.fdb); ZZ_BENCH_PRONTO=1 takes the folder's databases as already written, to
// measure again without writing the entity. ZZ_BENCH_ARQUIVOS=FOLDER copies the files the
// run wrote there (portal.txt, HistoricoFuncional.xml, HistoricosFinanceiros.xml), to
// compare the output of two builds. ZZ_BENCH_SO=portal (or siprev) measures that part alone,
// so the peak memory printed is its own.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "integration/ExportaPortal.h"
#include "integration/Siprev.h"
#include "platform/db/ReadsAhead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QStringList>

#include <cstdio>

using namespace benchentidade;

namespace {

// Every column of every pay row of the condition, read and converted; run twice, the
// faster pass counting (the second finds the caches the first warmed, as the run does).
qint64 leituraBruta(db::Transaction& tx, const QString& condicao, const QString& ano, const QString& mes,
                    double& segundos, double* processador = nullptr)
{
    qint64 n = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        const double c0 = processadorDoProcesso();
        db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA F WHERE ") + condicao);
        q.bind(QStringLiteral("ANO"), ano);
        if (q.hasParameter(QStringLiteral("MES")))
            q.bind(QStringLiteral("MES"), mes);
        q.execute();
        n = lerAteOFim(q);
        const double t = secondsSince(t0);
        if (processador && (passo == 0 || t < segundos))
            *processador = processadorDoProcesso() - c0;
        segundos = passo == 0 ? t : std::min(segundos, t);
    }
    return n;
}

// Beside the target, F: the raw read of the other rows the portal file cannot do without, read
// as the file selects them (the same columns and order), run twice, the faster pass counting:
// the bonds, the persons and their court rows (the masters and the employees' list), the
// dependants (the income tax and the family allowance) and the month's vacations.
qint64 leituraOutras(db::Transaction& tx, const QString& ano, const QString& mes, double& segundos)
{
    static const char* const kLeituras[] = {
        "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.INSS_BRUTO_2VINCULOS, VF.DEDUZIR_INNS_OUTROVINC, VF.INSS_OUTRO, "
        "VF.IRRF_BRUTO_2VINCULOS, VF.DEDUZIR_IR_OUTROVINC, VF.APOSENTADO, VF.PINSS, VF.FIXAR_BASE_PM, VF.BASE_PM, "
        "VF.VINCULO, VF.ORGAO, VF.SETOR, VF.CD_UNID_ORC, VF.AGENT_NOCIV, VF.BANCO, VF.AGENCIA, VF.CONTA, "
        "VF.HORAS_TRAB, VF.CD_NIVSAL, VF.DAT_ADMISS, VF.DATA_DESLIG FROM VINCULOS_FUNCIONARIO VF "
        "ORDER BY VF.CD_FUNCIONA",
        "SELECT F.MATRICULA, F.DATANASC, F.CD_NATURALIDADE, F.CPF, F.PIS_PASEP, F.NOME, F.RG, F.PAI, F.MAE, F.SEXO, "
        "F.ESTADO_CIVIL, F.NACIONALIDADE, F.RUA, F.NRUA, F.BAIRRO, F.CIDADE, F.GRAU_INSTRUCAO, F.DATA_EMISS_RG, "
        "F.ORG_EMISSOR, F.DATA_CAD_PASEP, F.T_ELEITOR, F.ZONA_ELEITORAL, F.SECAO_ELEITORAL, F.CTPS, F.SERIE_CTPS, "
        "F.UF_CTPS, F.TELEFONE1, F.TELEFONE2, F.NOMECONJUGE, F.CPFCONJUGE, F.DATA_NASCCONJUGE FROM FUNCIONARIO F "
        "ORDER BY F.MATRICULA",
        "SELECT MATRICULA, TR_SERV_PUBLICO, TIPO_EXPED, NUM_EXPED, DATA_EXPED FROM FUNCIONARIO_TCMCE",
        "SELECT COD_FUNCIO, DAT_NASC, DEP_SF, DTA_VENC_SF, TIPO_DEP, IRRF, IDADE_IRRF, NOME FROM DEPENDENTES "
        "ORDER BY COD_FUNCIO",
        "SELECT MATRICULA, INIAQUIS, FIMAQUISI FROM FERIAS WHERE ANO_REF = :ANO AND MES_REF = :MES "
        "ORDER BY MATRICULA, CODIGO",
    };
    qint64 n = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        n = 0;
        for (const char* sql : kLeituras) {
            db::Query q(tx, QString::fromLatin1(sql));
            if (q.hasParameter(QStringLiteral("ANO"))) {
                q.bind(QStringLiteral("ANO"), ano);
                q.bind(QStringLiteral("MES"), mes);
            }
            q.execute();
            n += lerAteOFim(q);
        }
        const double t = secondsSince(t0);
        segundos = passo == 0 ? t : std::min(segundos, t);
    }
    return n;
}

// Whether the two files hold the same bytes (read a block at a time: the peak memory stays
// the run's own).
bool mesmosBytes(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kBloco = 1 << 16;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kBloco), y = fb.read(kBloco);
        if (x.isEmpty() || x != y)
            return false;
    }
    return true;
}

// The year's earlier months (January to the month before `mes`) as copies of the month's pay
// rows, so the history files read a year in progress. The grants-history trigger is off
// while copying: it keeps nothing the files read.
void copiarMeses(db::Attachment& att, const QString& ano, const QString& mes)
{
    {
        db::Transaction ddl(att);
        ddl.executeImmediate("ALTER TRIGGER TRG_FOLHA_INSERIR INACTIVE");
        ddl.commit();
    }
    db::Transaction tx(att);
    QStringList colunas;
    {
        db::Query q(tx, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                                       "JOIN RDB$FIELDS FD ON FD.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                       "WHERE RF.RDB$RELATION_NAME = 'FOLHA' AND FD.RDB$COMPUTED_BLR IS NULL "
                                       "AND RF.RDB$FIELD_NAME NOT IN ('CODIGO', 'MES_REF') ORDER BY RF.RDB$FIELD_POSITION"));
        q.execute();
        while (q.next())
            colunas << q.value(0).toString();
    }
    const QString lista = colunas.join(QStringLiteral(", "));
    for (int m = 1; m < mes.toInt(); ++m)
        tx.execute(QStringLiteral("INSERT INTO FOLHA (CODIGO, MES_REF, %1) SELECT GEN_ID(GEN_FOLHA, 1), :M, %1 FROM FOLHA "
                                  "WHERE ANO_REF = :A AND MES_REF = :MES").arg(lista),
                   {{QStringLiteral("M"), db::Value(QString::number(m).rightJustified(2, u'0'))},
                    {QStringLiteral("A"), db::Value(ano)}, {QStringLiteral("MES"), db::Value(mes)}});
    tx.commit();
    db::Transaction ddl(att);
    ddl.executeImmediate("ALTER TRIGGER TRG_FOLHA_INSERIR ACTIVE");
    ddl.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = numeroDeVinculos(argc, argv, 50000, "bench_portal_siprev [bonds] [template folder|-]");
    if (n <= 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    db::Attachment att = anexarSemAuditoria(dir);
    const QString ano = QStringLiteral("2024"), mes = QStringLiteral("05");
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO")) {
        {
            db::Transaction tx(att);
            entidade::Parametros p;
            p.vinculos = n;
            entidade::gerar(tx, p);
            valoresNaFolha(tx);
            // The history files join every post to its career: two careers, one of an organ.
            tx.execute("INSERT INTO CARREIRA (CODIGO, NOME, CD_ORGAO) VALUES (1, 'CARREIRA GERAL', NULL)");
            tx.execute("INSERT INTO CARREIRA (CODIGO, NOME, CD_ORGAO) VALUES (2, 'CARREIRA DA SAÚDE', 1)");
            tx.execute("UPDATE CARGOS SET CD_CARREIRA = 1 + MOD(CODIGO, 2)");
            // The functional history leaves out situation "14" and bonds without one.
            tx.execute("UPDATE VINCULOS SET TIPO_VINCULO = '1' WHERE REG_PREV = '2'");
            tx.execute("UPDATE VINCULOS_FUNCIONARIO SET SITUACAO_FUNCIONAL = IIF(MOD(CODIGO, 25) = 0, '14', '1')");
            tx.commit();
        }
        copiarMeses(att, ano, mes);
        atualizarEstatisticas(att);
        if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty()) {
            // A copy of the databases as written: detached first, so the files are whole.
            att = db::Attachment();
            for (const char* f : {"folha.fdb", "auditoria.fdb"}) {
                QFile::remove(QDir(guardar).filePath(QLatin1String(f)));
                if (!QFile::copy(dir.filePath(QLatin1String(f)), QDir(guardar).filePath(QLatin1String(f)))) {
                    std::fprintf(stderr, "cannot keep the databases in %s\n", qPrintable(guardar));
                    return 1;
                }
            }
            att = anexar(dir.path());
        }
    }

    const QString so = qEnvironmentVariable("ZZ_BENCH_SO");
    const bool comPortal = so.isEmpty() || so == u"portal", comSiprev = so.isEmpty() || so == u"siprev";
    if (!comPortal && !comSiprev) {
        std::fprintf(stderr, "ZZ_BENCH_SO: portal or siprev, not %s\n", qPrintable(so));
        return 2;
    }
    db::Transaction tx(att);
    // The portal file of the month.
    double brutoMes = 0, portal = 0, primeiraPassada = 0, outras = 0, cpuBruto = 0, cpuPortal = 0;
    qint64 linhasMes = 0, linhasOutras = 0;
    std::uint64_t leiturasAdiante = 0;
    integration::ResultadoPortal r;
    if (comPortal) {
        linhasMes = leituraBruta(tx, QStringLiteral("F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'N'"), ano, mes,
                                 brutoMes, &cpuBruto);
        linhasOutras = leituraOutras(tx, ano, mes, outras);

        data::FiltroBaseEscolhas e;
        e.ano = ano;
        e.mes = mes;
        e.tipoFolha = QStringLiteral("N");
        e.vinculos = {entidade::tvRegimeGeral, entidade::tvRegimeProprio, entidade::tvOpcional, entidade::tvAutonomo};
        integration::OpcoesPortal o;
        o.ano = ano;
        o.mes = mes;
        o.tipoFolha = e.tipoFolha;
        o.vinculos = e.vinculos;
        o.filtro = data::filtroBase(e, data::FiltroSobre::Folha, true);
        o.caminho = dir.filePath(QStringLiteral("portal.txt"));
        o.hoje = QDate(2024, 6, 3);
        // The form shows every row's progress: the run is measured as the form makes it.
        int passos = 0;
        o.progresso = [&passos](const QString&, int, int) { ++passos; };
        const QString primeiro = dir.filePath(QStringLiteral("portal-1.txt"));
        const std::uint64_t adianteAntes = db::readsAheadStarted();
        for (int passo = 0; passo < 2; ++passo) {
            const auto t0 = Clock::now();
            const double c0 = processadorDoProcesso();
            r = integration::exportarPortal(tx, o);
            const double t = secondsSince(t0);
            if (passo == 0 || t < portal)
                cpuPortal = processadorDoProcesso() - c0;
            if (passo == 0) {
                primeiraPassada = portal = t;
                if (!QFile::rename(o.caminho, primeiro)) {
                    std::fprintf(stderr, "cannot keep the first pass's file as %s\n", qPrintable(primeiro));
                    return 1;
                }
            } else {
                portal = std::min(portal, t);
            }
        }
        if (!mesmosBytes(primeiro, o.caminho)) {
            std::fprintf(stderr, "the two passes wrote different portal files\n");
            return 1;
        }
        QFile::remove(primeiro);
        leiturasAdiante = db::readsAheadStarted() - adianteAntes;
    }

    // The two history files of the year.
    double brutoAno = 0, siprev = 0;
    qint64 linhasAno = 0;
    if (comSiprev) {
        linhasAno = leituraBruta(tx, QStringLiteral("F.ANO_REF = :ANO"), ano, mes, brutoAno);
        integration::siprev::Opcoes sp;
        sp.ano = ano;
        sp.pasta = dir.path();
        const auto t0 = Clock::now();
        integration::siprev::gerar(tx, integration::siprev::Arquivo::HistoricoFuncional, sp);
        integration::siprev::gerar(tx, integration::siprev::Arquivo::HistoricosFinanceiros, sp);
        siprev = secondsSince(t0);
    }

    if (const QString arquivos = qEnvironmentVariable("ZZ_BENCH_ARQUIVOS"); !arquivos.isEmpty())
        for (const char* f : {"portal.txt", "HistoricoFuncional.xml", "HistoricosFinanceiros.xml"}) {
            if (!QFile::exists(dir.filePath(QLatin1String(f))))
                continue;
            QFile::remove(QDir(arquivos).filePath(QLatin1String(f)));
            if (!QFile::copy(dir.filePath(QLatin1String(f)), QDir(arquivos).filePath(QLatin1String(f))))
                std::fprintf(stderr, "cannot copy %s to %s\n", f, qPrintable(arquivos));
        }
    std::printf("bonds %d, load average %s\n", n, qPrintable(cargaMedia()));
    if (comPortal)
        std::printf("portal: %lld pay rows read raw in %.3f s; file of %d lines (%d masters, %d items) in %.3f s; "
                    "ratio %.2f (first pass %.3f s, ratio %.2f; reads ahead in the two passes %llu)\n",
                    static_cast<long long>(linhasMes), brutoMes, r.linhas, r.k250, r.k300, portal, portal / brutoMes,
                    primeiraPassada, primeiraPassada / brutoMes, static_cast<unsigned long long>(leiturasAdiante));
    if (comPortal)
        std::printf("portal: processor time (every thread) of the raw read %.3f s, of the file %.3f s; ratio %.2f\n",
                    cpuBruto, cpuPortal, cpuPortal / cpuBruto);
    if (comPortal)
        std::printf("portal, beside the target: the other rows it must read, %lld, raw in %.3f s (F); "
                    "file / (pay rows + F) %.2f\n",
                    static_cast<long long>(linhasOutras), outras, portal / (brutoMes + outras));
    if (comSiprev)
        std::printf("siprev histories: %lld pay rows read raw in %.3f s; two files in %.3f s; ratio %.2f\n",
                    static_cast<long long>(linhasAno), brutoAno, siprev, siprev / brutoAno);
    std::printf("peak memory %ld MiB\n", picoProprioMiB());
    return 0;
}
