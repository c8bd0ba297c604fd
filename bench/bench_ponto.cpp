// The time-clock import and the employee import over the synthetic entity,
// each against what it must at least do, measured in the same run:
//   ponto:      a sheet of one balance line per bond (AN and HE for half the
//               bonds, FA for the other half) imported into the month's normal
//               payroll, against the two batch recalculations of the same
//               bonds alone over the same pay rows: the sheet's rows are
//               written first (untimed), as the import's own recalculations
//               find them, and everything is rolled back. Target <= 1.2, with
//               the pay-row audit on; the figure without it (against the raw
//               runs without it) is printed too. Each import runs on its own
//               copy of the entity as generated, so that it does not pay for
//               the raw runs' rolled-back rows (their garbage and dirty pages)
//               and the raw runs none of its own. For reference, the two runs
//               over the payroll as it stood before any sheet (they change
//               nothing) are printed as R0.
//   employees:  the export's file of one row per bond (new persons, no
//               registration) imported from the file, read twice a batch of
//               rows at a time (checked, then written), against raw prepared
//               inserts of the same persons and bonds read from the same file
//               (rolled back), audit on. Target <= 2. It runs in a fresh
//               process, whose own peak memory is printed: flat in N.
// Peak resident memory is printed after each size.
//
//   bench_ponto [SIZES [DIR]]
//   bench_ponto --funcionarios DIR   (the employee run alone, over DIR's databases and file)
//       SIZES a comma-separated list of bond counts (default 10000,50000);
//       DIR holds folha.fdb and auditoria.fdb to copy ("-" or none: created
//       from schema/)
//   ZZ_BENCH_PRONTO=KEEP: each size's entity is written once into KEEP/N and copied from there
//       by later runs.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "calculation/CalculoLote.h"
#include "integration/ExportaFuncionarios.h"
#include "integration/ImportaFuncionarios.h"
#include "integration/ImportaPonto.h"
#include "integration/TrocaFuncionarios.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/PacketRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace benchentidade;

namespace {

void eventosPonto(db::Transaction& tx)
{
    db::Query ev(tx, QStringLiteral(
        "INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
        "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, "
        "AC_PMSS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (:C, :N, 'N', 'N', 'N', 'S', "
        "'N', 'N', 'N', :CP, 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', 'N', :T, 'M', 'N', 'N', 'S')"));
    ev.bind("C", std::int64_t(90)).bind("N", QStringLiteral("ADICIONAL NOTURNO")).bind("CP", QStringLiteral("AN"))
        .bind("T", QStringLiteral("+")).executeUpdate();
    ev.bind("C", std::int64_t(91)).bind("N", QStringLiteral("FALTA")).bind("CP", QStringLiteral("FA"))
        .bind("T", QStringLiteral("-")).executeUpdate();
}

std::vector<calculation::VinculoLote> vinculos(db::Transaction& tx)
{
    std::vector<calculation::VinculoLote> v;
    db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA, CD_NIVSAL, CARGO FROM VINCULOS_FUNCIONARIO "
                                   "WHERE MATRICULA IN (SELECT DISTINCT MATRICULA FROM FOLHA WHERE ANO_REF = '2024' "
                                   "AND MES_REF = '05' AND TIPOFOLHA = 'N') ORDER BY MATRICULA"));
    q.execute();
    while (q.next()) {
        calculation::VinculoLote b;
        b.matricula = q.value(0).toString().trimmed();
        b.cdFunciona = q.value(1).toInt();
        if (!q.value(2).isNull())
            b.nivsal = q.value(2).toInt();
        b.cdCargo = q.value(3).toInt();
        v.push_back(b);
    }
    return v;
}

integration::OpcoesPonto opcoesPonto()
{
    integration::OpcoesPonto o;
    o.ano = QStringLiteral("2024");
    o.mes = QStringLiteral("05");
    o.desconsiderarSaldoPositivo = false;
    o.usuario = QStringLiteral("BENCH");
    return o;
}

double recalcular(db::Transaction& tx, const std::vector<calculation::VinculoLote>& bonds, SemMensagens& sink)
{
    calculation::CalculoLote lote{tx, QStringLiteral("2024"), QStringLiteral("05"), QChar('N'),
                                  calculation::Motor::Antigo, QStringLiteral("BENCH"), QDate::currentDate(), sink};
    const auto t0 = Clock::now();
    calculation::calcularVinculosLote(lote, bonds);
    calculation::calcularVinculosLote(lote, bonds);
    return secondsSince(t0);
}

// R: the two recalculations of the import's bonds over the pay rows the import
// leaves for them (its rows written untimed), rolled back.
double medirBruto(db::Attachment& att, ds::ClientDataset& planilha, SemMensagens& sink, const char* rotulo)
{
    db::Transaction tx(att);
    std::vector<calculation::VinculoLote> bonds;
    const auto tw = Clock::now();
    const integration::ResultadoPonto r = integration::gravarLinhasPonto(tx, planilha, opcoesPonto(), bonds);
    const double w = secondsSince(tw);
    const double t = recalcular(tx, bonds, sink);
    tx.rollback();
    // The rolled-back rows are cleared away here, untimed, not by the import's first writes.
    db::Transaction limpeza(att);
    for (const char* tabela : {"FOLHA", "LOG_STAGING_FOLHA", "CONCESSAO_ITENS_HISTORICO", "CONCESSAO_ITENS"})
        db::scalar(limpeza, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela)));
    limpeza.commit();
    std::printf("R  two batch recalculations of the %lld bonds over the %d rows written, %s: %.2f s "
                "(the rows' write before them, untimed: %.2f s)\n",
                static_cast<long long>(bonds.size()), r.linhasGravadas, rotulo, t, w);
    return t;
}

double medirPonto(db::Attachment& att, ds::ClientDataset& planilha, SemMensagens& sink)
{
    db::Transaction tx(att);
    const integration::OpcoesPonto o = opcoesPonto();
    const auto t0 = Clock::now();
    const integration::ResultadoPonto r = integration::importarPonto(tx, planilha, o, sink);
    const double t = secondsSince(t0);
    std::printf("   %d rows written, %d bonds recalculated twice, %lld without pay rows\n", r.linhasGravadas,
                r.vinculosCalculados, static_cast<long long>(r.semFolha.size()));
    tx.commit();
    return t;
}

// The employee import of the file FUNCIONARIOS.XML in `pasta`, against raw prepared inserts of
// the same persons and bonds (rolled back), both reading the file a batch of rows at a time; audit on.
int medirFuncionarios(const QString& pasta)
{
    const long antes = picoProprioMiB();
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("FUNCIONARIOS.XML"));
    db::Attachment att = anexar(pasta);
    double tRawF = 0;
    {
        db::Transaction tx(att);
        db::Query pessoa(tx, QStringLiteral(
            "INSERT INTO FUNCIONARIO (NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, RG, "
            "ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, "
            "NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE, TIPO_PIS_PASEP) VALUES (:NOME, :DATANASC, :CPF, :RUA, "
            ":NRUA, :BAIRRO, :CEP, :COD_IBGE, :GRAU_INSTRUCAO, :RG, :ORG_EMISSOR, :DATA_EMISS_RG, :T_ELEITOR, "
            ":ZONA_ELEITORAL, :SECAO_ELEITORAL, :ESTADO_CIVIL, :SEXO, :NACIONALIDADE, :CD_NATURALIDADE, :CAPCIVIL, "
            ":MAE, :TIPO_PIS_PASEP) RETURNING MATRICULA"));
        db::Query vinculo(tx, QStringLiteral(
            "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
            "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
            "CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
            "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:M, :P, 1, :CARGO, "
            "1, 1, 1, 1, 1, 1, :HT, 0, :ADM, 'S', 'S', :BANCO, :AG, :CONTA, 'N', '00', 'N', 'N', 'N', 'N', 'N', "
            "'N', 'N', 'S', 'N')"));
        const char* const cols[] = {"NOME", "DATANASC", "CPF", "RUA", "NRUA", "BAIRRO", "CEP", "COD_IBGE",
                                    "GRAU_INSTRUCAO", "RG", "ORG_EMISSOR", "DATA_EMISS_RG", "T_ELEITOR",
                                    "ZONA_ELEITORAL", "SECAO_ELEITORAL", "ESTADO_CIVIL", "SEXO", "NACIONALIDADE",
                                    "CD_NATURALIDADE", "CAPCIVIL", "MAE", "TIPO_PIS_PASEP"};
        ds::ClientDataset linha;
        integration::troca::preparar(linha, integration::troca::camposFuncionario());
        const auto t0 = Clock::now();
        int k = 0;
        ds::percorrerLinhasPacote(arquivo, linha, [&](int) {
            for (const char* c : cols)
                pessoa.bind(QString::fromLatin1(c), linha.fieldByName(QString::fromLatin1(c)).value());
            pessoa.executeUpdate();
            vinculo.bind("M", QStringLiteral("8%1").arg(k++, 7, 10, QLatin1Char('0')));
            vinculo.bind("P", pessoa.value(0));
            vinculo.bind("CARGO", linha.fieldByName(QStringLiteral("CARGO")).value());
            vinculo.bind("HT", linha.fieldByName(QStringLiteral("HORAS_TRAB")).value());
            vinculo.bind("ADM", linha.fieldByName(QStringLiteral("DAT_ADMISS")).value());
            vinculo.bind("BANCO", linha.fieldByName(QStringLiteral("BANCO")).value());
            vinculo.bind("AG", linha.fieldByName(QStringLiteral("AGENCIA")).value());
            vinculo.bind("CONTA", linha.fieldByName(QStringLiteral("CONTA")).value());
            vinculo.executeUpdate();
        });
        tRawF = secondsSince(t0);
        tx.rollback();
        std::printf("R  raw inserts of %d persons and bonds: %.2f s\n", k, tRawF);
    }
    const long depoisRaw = picoProprioMiB();
    {
        ds::ClientDataset linha;
        integration::troca::preparar(linha, integration::troca::camposFuncionario());
        const auto t0 = Clock::now();
        int k = 0;
        ds::percorrerLinhasPacote(arquivo, linha, [&](int) { ++k; });
        std::printf("   the file read once alone: %d rows in %.2f s\n", k, secondsSince(t0));
    }
    {
        db::Transaction tx(att);
        integration::OpcoesImportacao o;
        o.orgao = o.unidOrc = o.setor = o.lotacao = o.fonte = QStringLiteral("1");
        o.departamento = db::scalar(tx, QStringLiteral("SELECT MIN(CODIGO) FROM DEPARTAMENTO")).toString();
        o.vinculo = 1;
        const auto t0 = Clock::now();
        const integration::ResultadoImportacao r = integration::importarArquivoFuncionarios(tx, arquivo, o);
        const double t = secondsSince(t0);
        std::printf("F  employee import (file read twice: checked, then written), audit on: %d persons, %d bonds in "
                    "%.2f s  ratio %.2f (target <= 2)%s\n",
                    r.pessoasIncluidas, r.vinculosIncluidos, t, t / tRawF, r.gravado ? "" : "  NOT WRITTEN");
        tx.commit();
    }
    std::printf("peak memory of the employee process: %ld MiB attached, %ld MiB after R, %ld MiB after F\n", antes,
                depoisRaw, picoProprioMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 3 && QByteArray(argv[1]) == "--funcionarios")
        return medirFuncionarios(QString::fromLocal8Bit(argv[2]));
    const QList<int> ns = tamanhos(argc, argv, "10000,50000", "bench_ponto");
    if (ns.isEmpty())
        return 2;
    QTemporaryDir modelo;
    if (!prepararBancos(modelo, argc, argv, 2))
        return 1;
    for (const int n : ns) {
        QTemporaryDir dir;
        // With ZZ_BENCH_PRONTO=KEEP the entity of N bonds is kept in KEEP/N once written and copied from
        // there by later runs (the runs below change their copy).
        const QString guardadas = qEnvironmentVariable("ZZ_BENCH_PRONTO");
        const QString guardada = guardadas.isEmpty() ? QString() : QDir(guardadas).filePath(QString::number(n));
        const bool pronta = !guardada.isEmpty() && QFile::exists(QDir(guardada).filePath(QStringLiteral("folha.fdb")));
        if (!prepareDatabases(pronta ? guardada : modelo.path(), dir.path()))
            return 1;
        SemMensagens sink;
        db::Attachment att = anexar(dir.path());
        if (!pronta) {
            {
                db::Transaction tx(att);
                entidade::Parametros p;
                p.vinculos = n;
                entidade::gerar(tx, p);
                eventosPonto(tx);
                for (const char* g : {"GEN_FUNCIONARIO_ID", "GEN_VINCULOS_FUNCIONARIO_ID", "GEN_FOLHA"})
                    tx.execute(QStringLiteral("SET GENERATOR %1 TO 10000000").arg(QLatin1String(g)));
                tx.commit();
            }
            atualizarEstatisticas(att);
            if (!guardada.isEmpty()) {
                att.detach();
                if (!QDir().mkpath(guardada) || !prepareDatabases(dir.path(), guardada))
                    return 1;
                att = anexar(dir.path());
            }
        }
        std::printf("N = %d bonds\n", n);
        // The entity as it stands now, copied afresh for each import and for the raw runs without audit.
        QTemporaryDir limpa;
        att.detach();
        if (!limpa.isValid() || !prepareDatabases(dir.path(), limpa.path()))
            return 1;
        att = anexar(dir.path());
        const auto copia = [&limpa](const QTemporaryDir& d) { return d.isValid() && prepareDatabases(limpa.path(), d.path()); };

        // The sheet: one balance line per bond.
        ds::ClientDataset planilha;
        integration::troca::preparar(planilha, integration::camposPonto());
        for (int b = 1; b <= n; ++b) {
            planilha.append();
            planilha.field(0).setAsString(entidade::Perfil::matricula(b));
            planilha.field(1).setAsString(QStringLiteral("SERVIDOR %1").arg(b));
            planilha.field(2).setAsDouble(180);
            planilha.field(3).setAsDouble(170);
            planilha.field(4).setAsDouble(b % 2 ? 3.5 : 0);
            planilha.field(5).setAsDouble(b % 2 ? 12.5 : -14);
            planilha.field(6).setAsDouble(0);
            planilha.post();
        }

        // For reference: the two runs over the payroll before any sheet (nothing to change), rolled back.
        {
            db::Transaction tx(att);
            const auto bonds = vinculos(tx);
            const double t0 = recalcular(tx, bonds, sink);
            tx.rollback();
            std::printf("R0 two batch recalculations of %lld bonds, payroll as it stands: %.2f s\n",
                        static_cast<long long>(bonds.size()), t0);
        }
        const double tRaw = medirBruto(att, planilha, sink, "audit on");
        {
            const QTemporaryDir d;
            if (!copia(d))
                return 1;
            db::Attachment a = anexar(d.path());
            const double tAudit = medirPonto(a, planilha, sink);
            std::printf("P  time-clock import, audit on:  %.2f s  ratio %.2f (target <= 1.2)\n", tAudit, tAudit / tRaw);
        }
        {
            const QTemporaryDir d1, d2;
            if (!copia(d1) || !copia(d2))
                return 1;
            db::Attachment semAudit = anexarSemAuditoria(d1.path());
            const double tRawSem = medirBruto(semAudit, planilha, sink, "audit off");
            semAudit.detach();
            db::Attachment a = anexarSemAuditoria(d2.path());
            const double tSem = medirPonto(a, planilha, sink);
            std::printf("P  time-clock import, audit off: %.2f s  ratio %.2f\n", tSem, tSem / tRawSem);
        }
        std::printf("peak memory after the time clock: %ld MiB\n", picoProprioMiB());

        // The employee import: the export's file of every bond, as new persons without registration,
        // measured in a fresh process so that its peak memory is its own.
        {
            ds::ClientDataset lista;
            integration::troca::preparar(lista, integration::troca::camposFuncionario());
            {
                db::Transaction tx(att);
                integration::listarFuncionarios(tx, {}, false, lista);
                tx.commit();
            }
            int i = 0;
            for (lista.first(); !lista.eof(); lista.next(), ++i) {
                lista.edit();
                lista.fieldByName(QStringLiteral("CPF")).setAsString(QStringLiteral("9%1").arg(i, 10, 10, QLatin1Char('0')));
                lista.post();
            }
            lista.saveToFile(QDir(dir.path()).filePath(QStringLiteral("FUNCIONARIOS.XML")));
        }
        std::printf("peak memory after the time clock and the export: %ld MiB\n", picoProprioMiB());
        att.detach();   // the child attaches alone
        if (filho({QStringLiteral("--funcionarios"), dir.path()}) != 0)
            return 1;
    }
    return 0;
}
