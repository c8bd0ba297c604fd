// Every reader of a file that comes from outside, handed what an attacker or a mistaken operator
// would hand it: a file one byte above its format's limit (a hole: no disk spent), a FIFO, a line
// one character above the line limit, and a huge file without line ends. Each refuses with a
// message that says the limit or the reason, never waits on the FIFO, and keeps its memory
// within a small multiple of its limit (a line reader stops at the line limit). A file of
// nothing but line ends, millions of them, is read in bounded memory by every line reader: one
// that streams holds a few megabytes whatever the number of lines (its error list keeps the
// first messages and counts the rest), one that keeps every line or takes the file whole no
// more than three times the file and 32 MB.

#include "ArquivosDeFora.h"
#include "TestDatabase.h"

#include "bank/RespostaConsignacao.h"
#include "bank/returns/LeituraDescontos.h"
#include "bank/RetornoBanco.h"
#include "courts/ImportaEscolasINEP.h"
#include "data/FuncaoGeral.h"
#include "data/MessageSink.h"
#include "employees/QualificacaoCadastral.h"
#include "integration/ImportaPonto.h"
#include "integration/ImportaPrevDent.h"
#include "loans/ComparativoValoresConsig.h"
#include "loans/EfetivacaoConsigBB.h"
#include "loans/IdentificadorContrato.h"
#include "loans/ImportaConsignados.h"
#include "loans/RetornoConsignacaoBB.h"
#include "loans/RetornoConsignado.h"
#include "payroll/ImportaAutonomos.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/PacketRows.h"
#include "platform/db/Db.h"
#include "platform/office/CsvReader.h"
#include "platform/office/MailMerge.h"
#include "platform/office/XlsReader.h"
#include "platform/office/ZipPackage.h"
#include "platform/system/InputFile.h"
#include "platform/textfile/Reader.h"
#include "registers/ImportaEventosLayout.h"
#include "sim/AgentesFolhaSIM.h"
#include "sim/ImportacaoSIM.h"
#include "sim/IntegridadeSIM.h"
#include "sim/LinhaSIM.h"
#include "sim/reports/ListagemCriticas.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace leitores_de_fora {

class Mensagens : public data::MessageSink
{
public:
    void show(const QString&, const QString& text, Icon) override { textos << text; }
    QStringList textos;
};

struct Leitor
{
    const char* nome;
    qint64 limite;
    const char* sufixo;
    enum class Linhas { Nao, UmaAUma, Inteiro } linhas;
    // Reads the file; the message it gave when it refused it, empty when it took it.
    std::function<QString(const QString& caminho)> ler;
    // Keeps every line of the file it takes: a file of nothing but line ends, within the limit,
    // must cost no more than a reader that takes the file whole.
    bool guardaCadaLinha = false;
};

class LeitoresDeFora : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb;
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir pasta;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        env.root = pasta.path();
        env.mensagens = &mensagens;
        // A deduction event, for the readers that ask for one before they read.
        tx.execute(QStringLiteral(
            "insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
            "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
            "ORDEM) values (9137, 'EMPRESTIMO', '-', 'N', 'V', 'N', 'N', 'N', 'S', 'S', 'S', 'S', 'EC', 'S', 'N', 'N', "
            "'S', 'N', 'O', '005')"));
    }

    bank::AmbienteRetorno ambienteRetorno()
    {
        bank::AmbienteRetorno a;
        a.tx = &tx;
        a.mensagens = &mensagens;
        a.raiz = pasta.path();
        return a;
    }

    // Reads through a textfile::Reader opened with `limite`; the message of its refusal.
    template <class Ler>
    static QString pelaLeitura(const QString& caminho, qint64 limite, Ler ler)
    {
        try {
            textfile::Reader r(caminho, limite);
            return ler(r);
        } catch (const textfile::Error& e) {
            return e.message();
        }
    }

    // The last message shown, taken away.
    QString ultima()
    {
        return mensagens.textos.isEmpty() ? QString() : mensagens.textos.takeLast();
    }

    std::vector<Leitor> leitores()
    {
        using L = Leitor::Linhas;
        return {
            {"autônomos", payroll::kMaxBytesArquivoAutonomos, ".txt", L::Inteiro,
             [](const QString& c) {
                 QString p;
                 payroll::lerArquivoAutonomos(c, &p);
                 return p;
             }},
            {"retorno da qualificação cadastral", employees::kMaxBytesRetornoQualificacao, ".txt", L::Inteiro,
             [](const QString& c) {
                 QString e;
                 employees::lerArquivoRetornoQualificacao(c, &e);
                 return e;
             }},
            {"importação de eventos", registers::kMaxBytesImportaEventos, ".txt", L::Inteiro,
             [this](const QString& c) {
                 return registers::importarEventos(tx, registers::LayoutEventos{}, c, 1, QStringLiteral("op"),
                                                   QDate(2026, 3, 1), {})
                     .mensagem;
             }},
            {"retorno bancário", bank::kMaxBytesRetornoBanco, ".ret", L::UmaAUma,
             [this](const QString& c) {
                 bank::PedidoRetorno p;
                 p.modo = bank::returns::ModoRetorno::PagamentoBB;
                 p.arquivo = c;
                 return bank::executarRetorno(ambienteRetorno(), p) ? QString() : ultima();
             }},
            {"retorno de descontos", bank::returns::kMaxBytesArquivoDescontos, ".txt", L::UmaAUma,
             [this](const QString& c) {
                 bank::PedidoRetorno p;
                 p.modo = bank::returns::ModoRetorno::ConsigBB;
                 p.arquivo = c;
                 p.evento = QStringLiteral("9137");
                 return bank::executarRetorno(ambienteRetorno(), p) ? QString() : ultima();
             }},
            {"resposta da consignação", bank::kMaxBytesRespostaConsignacao, ".txt", L::UmaAUma,
             [this](const QString& c) {
                 bank::PedidoResposta p;
                 p.arquivoBanco = c;
                 p.pasta = pasta.filePath(QStringLiteral("resposta"));
                 p.evento = QStringLiteral("9137");
                 return bank::gerarRespostaConsignacao(ambienteRetorno(), p) ? QString() : ultima();
             }},
            {"efetivação da consignação", bank::returns::kMaxBytesArquivoDescontos, ".txt", L::UmaAUma,
             [this](const QString& c) {
                 loans::EfetivacaoConsigBB e;
                 e.tx = &tx;
                 e.mensagens = &mensagens;
                 e.origem = c;
                 e.destino = pasta.filePath(QStringLiteral("efetivacao.txt"));
                 e.evento = QStringLiteral("9137");
                 e.ano = QStringLiteral("2026");
                 e.mes = QStringLiteral("03");
                 return loans::gerarEfetivacaoConsigBB(e).gerado ? QString() : ultima();
             }},
            {"verificação do retorno da consignação", bank::returns::kMaxBytesArquivoDescontos, ".txt", L::UmaAUma,
             [this](const QString& c) {
                 loans::VerificacaoRetornoBB v;
                 v.tx = &tx;
                 v.mensagens = &mensagens;
                 v.movimento = c;
                 v.retorno = pasta.filePath(QStringLiteral("verificacao.txt"));
                 v.evento = QStringLiteral("9137");
                 return loans::verificarRetornoBB(v) ? QString() : ultima();
             }},
            {"retorno do consignado", loans::kMaxBytesMovimentoConsig, ".txt", L::UmaAUma,
             [this](const QString& c) {
                 try {
                     return loans::gerarRetorno(FuncaoGeral::DbCtx{tx, env}, loans::LayoutMovimento::Zetra, c,
                                                pasta.filePath(QStringLiteral("retorno.txt")), QDate(2026, 3, 1),
                                                mensagens)
                                ? QString()
                                : ultima();
                 } catch (const textfile::Error& e) {
                     // Without a payroll the answer's header has no competence: said after the file was read.
                     return e.message();
                 }
             }},
            {"identificadores de contrato", loans::kMaxBytesMovimentoConsig, ".txt", L::UmaAUma,
             [this](const QString& c) {
                 return pelaLeitura(c, loans::kMaxBytesMovimentoConsig, [this](textfile::Reader& r) {
                     return loans::atualizarIdentificadores(tx, r, QStringLiteral("202603")).erros.text();
                 });
             }},
            {"comparativo de consignados (lista)", loans::kMaxBytesComparativoConsig, ".csv", L::UmaAUma,
             [](const QString& c) {
                 return pelaLeitura(c, loans::kMaxBytesComparativoConsig,
                                    [](textfile::Reader& r) { return loans::lerCsvConsig(r).recusadas.text(); });
             }},
            {"comparativo de consignados (banco)", loans::kMaxBytesComparativoConsig, ".txt", L::UmaAUma,
             [](const QString& c) {
                 return pelaLeitura(c, loans::kMaxBytesComparativoConsig,
                                    [](textfile::Reader& r) { return loans::lerTxtConsig(r).recusadas.text(); });
             }},
            {"movimento de consignados", loans::kMaxBytesMovimentoConsig, ".txt", L::UmaAUma,
             [this](const QString& c) {
                 const loans::ResultadoImportacao r = loans::importarMovimento(
                     FuncaoGeral::DbCtx{tx, env}, loans::LayoutMovimento::Zetra, c, {}, {}, mensagens);
                 return r.fim == loans::ResultadoImportacao::Fim::Parado ? ultima() : QString();
             }},
            {"PrevDent", integration::kMaxBytesPrevDent, ".csv", L::UmaAUma,
             [](const QString& c) {
                 std::vector<integration::LinhaPrevDent> linhas;
                 try {
                     return integration::lerPrevDent(c, linhas).join(u'\r');
                 } catch (const textfile::Error& e) {
                     return e.message();
                 }
             }},
            {"arquivo do SIM", sim::kMaxBytesArquivoSIM, ".CPF", L::UmaAUma,
             [](const QString& c) {
                 try {
                     sim::lerArquivoSIM(c);
                     return QString();
                 } catch (const textfile::Error& e) {
                     return e.message();
                 }
             },
             true},
            {"críticas do SIM", sim::kMaxBytesArquivoSIM, ".txt", L::UmaAUma,
             [](const QString& c) {
                 try {
                     sim::lerArquivoErrosSIM(c);
                     return QString();
                 } catch (const textfile::Error& e) {
                     return e.message();
                 }
             },
             true},
            {"crítica da importação do SIM", sim::kMaxBytesArquivoSIM, ".txt", L::UmaAUma,
             [](const QString& c) {
                 return pelaLeitura(c, sim::kMaxBytesArquivoSIM, [](textfile::Reader& r) {
                     const QStringList relatorio = sim::criticarArquivoImportacaoSIM(
                         sim::ArquivoImportacaoSIM::AP, r, 0, sim::ParametrosImportacaoSIM{},
                         sim::ReferenciasImportacaoSIM{}, nullptr);
                     // A report of the first bad lines and a count of the rest: its last line,
                     // or the whole of it when it is longer than that.
                     return relatorio.size() > textfile::BadLinesReport::kMaxLines + 1 ? relatorio.join(u'\r')
                                                                                      : relatorio.value(relatorio.size() - 1);
                 });
             }},
            {"folhas do SIM", sim::kMaxBytesArquivoSIM, ".txt", L::UmaAUma,
             [](const QString& c) {
                 try {
                     sim::FolhasDoFP::ler(c);
                     return QString();
                 } catch (const textfile::Error& e) {
                     return e.message();
                 }
             }},
            {"escolas do INEP", courts::inep::kMaxBytesArquivoINEP, ".csv", L::UmaAUma,
             [this](const QString& c) { return courts::inep::importar(FuncaoGeral::DbCtx{tx, env}, c, 1, false).erro; }},
            {"lista em disco", ds::kMaxBytesArquivoLista, ".xml", L::Nao,
             [](const QString& c) {
                 ds::ClientDataset d;
                 try {
                     d.loadFromFile(c);
                     return QString();
                 } catch (const ds::DatasetError& e) {
                     return QString::fromUtf8(e.what());
                 }
             }},
            {"troca de funcionários", ds::kMaxBytesArquivoLista, ".xml", L::Nao,
             [](const QString& c) {
                 ds::ClientDataset d;
                 try {
                     ds::percorrerLinhasPacote(c, d, [](int) {});
                     return QString();
                 } catch (const ds::DatasetError& e) {
                     return QString::fromUtf8(e.what());
                 }
             }},
            {"planilha do ponto", office::kMaxBytesPlanilhaXls, ".xls", L::Nao,
             [](const QString& c) {
                 ds::ClientDataset lista;
                 try {
                     integration::carregarPonto(c, lista);
                     return QString();
                 } catch (const office::XlsError& e) {
                     return e.message();
                 }
             }},
            {"dados da mala direta", office::CsvLimits{}.maxFileBytes, ".csv", L::Nao,
             [](const QString& c) {
                 try {
                     office::readMergeRowsFile(c);
                     return QString();
                 } catch (const office::CsvError& e) {
                     return e.message();
                 }
             }},
            {"modelo da mala direta", office::PackageLimits{}.maxArchiveBytes, ".docx", L::Nao,
             [](const QString& c) {
                 try {
                     office::MergeTemplate::load(c);
                     return QString();
                 } catch (const office::PackageError& e) {
                     return e.message();
                 }
             }},
            {"pacote de backup", FuncaoGeral::kMaxBytesPacoteBackup, ".bkp", L::Nao,
             [this](const QString& c) {
                 const QString destino = pasta.filePath(QStringLiteral("extraido"));
                 QDir().mkpath(destino);
                 try {
                     FuncaoGeral::Descomprimir(c, destino, FuncaoGeral::kMaxBytesPacoteBackup);
                     return QString();
                 } catch (const FuncaoGeral::PackError& e) {
                     EXPECT_TRUE(QDir(destino).isEmpty()) << "a refused pack wrote into the folder";
                     return e.message();
                 }
             }},
        };
    }
};

TEST_F(LeitoresDeFora, AboveTheLimitAFifoALongLineAndNoLineEndsAreRefusedWithTheirMessage)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QString linhaLonga = QStringLiteral("tem mais de %1 caracteres").arg(br.toString(textfile::kMaxLineLength));
    int n = 0;
    for (const Leitor& l : leitores()) {
        SCOPED_TRACE(l.nome);
        const QString base = pasta.filePath(QStringLiteral("l%1-").arg(++n));

        const QString acima = base + QStringLiteral("acima") + QLatin1String(l.sufixo);
        ASSERT_TRUE(testsupport::criarEsparso(acima, l.limite + 1));
        const QString recusa = l.ler(acima);
        EXPECT_TRUE(recusa.contains(QStringLiteral("tem %1 bytes, mais que o limite de %2")
                                        .arg(br.toString(l.limite + 1), sys::describeLimit(l.limite))))
            << recusa.toStdString();
        QFile::remove(acima);

        const QString fifo = base + QStringLiteral("fila") + QLatin1String(l.sufixo);
        ASSERT_TRUE(testsupport::criarFifo(fifo));
        QString recusaFifo;
        EXPECT_TRUE(testsupport::semBloquear(fifo, [&] { recusaFifo = l.ler(fifo); })) << "waited on the FIFO";
        EXPECT_TRUE(recusaFifo.contains(QStringLiteral("não é um arquivo comum"))) << recusaFifo.toStdString();

        if (l.linhas == Leitor::Linhas::Nao)
            continue;
        const QString longa = base + QStringLiteral("longa") + QLatin1String(l.sufixo);
        {
            QFile f(longa);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(textfile::kMaxLineLength + 1, '1') + "\r\n");
        }
        const QString recusaLonga = l.ler(longa);
        EXPECT_TRUE(recusaLonga.contains(linhaLonga)) << recusaLonga.toStdString();

        // A huge file without a line end, within the size limit: a line reader stops at the line
        // limit; a reader that takes the file whole holds it, and no more than a few times it.
        const qint64 tamanho = std::min<qint64>(l.limite, 128LL << 20);
        const QString semFim = base + QStringLiteral("sem-fim") + QLatin1String(l.sufixo);
        ASSERT_TRUE(testsupport::criarEsparso(semFim, tamanho));
        const qint64 antes = testsupport::picoDeMemoria();
        const QString recusaSemFim = l.ler(semFim);
        EXPECT_TRUE(recusaSemFim.contains(linhaLonga)) << recusaSemFim.toStdString();
        const qint64 teto = l.linhas == Leitor::Linhas::UmaAUma ? 32LL << 20 : 3 * tamanho + (32LL << 20);
        EXPECT_LT(testsupport::picoDeMemoria() - antes, teto);
        QFile::remove(semFim);

    }
}

// 16 MB of nothing but line ends: 16.777.216 empty lines. A reader that streams the file holds a
// few megabytes whatever their number, its list of bad lines keeping the first ones it shows and
// counting the rest; a reader that keeps every line, or takes the file whole, no more than three
// times the file and 32 MB. What it says of such a file fits a message box.
TEST_F(LeitoresDeFora, MillionsOfEmptyLinesAreReadInBoundedMemory)
{
    const qint64 tamanho = 16LL << 20;
    const QString vazias = pasta.filePath(QStringLiteral("vazias"));
    {
        QFile f(vazias);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(tamanho, '\n')), tamanho);
    }
    for (const Leitor& l : leitores()) {
        if (l.linhas == Leitor::Linhas::Nao)
            continue;
        SCOPED_TRACE(l.nome);
        const QString caminho = vazias + QLatin1String(l.sufixo);
        ASSERT_TRUE(QFile::copy(vazias, caminho));
        QString disse;
        const qint64 pico = testsupport::crescimentoDoPico([&] { disse = l.ler(caminho); });
        const bool guarda = l.guardaCadaLinha || l.linhas == Leitor::Linhas::Inteiro;
        EXPECT_LT(pico, guarda ? 3 * tamanho + (32LL << 20) : 32LL << 20) << pico / 1024 << " KB";
        EXPECT_LE(disse.count(u'\r'), textfile::LineErrors::kShown + 2) << disse.left(300).toStdString();
        if (l.guardaCadaLinha)
            EXPECT_EQ(disse, QString());
        std::printf("[ bound    ] %s: %lld KB over 16 MB of empty lines\n", l.nome, static_cast<long long>(pico / 1024));
        QFile::remove(caminho);
        mensagens.textos.clear();
    }
}

// Memory that runs out in the middle of a reading is the reader's refusal, naming the file: the
// readers that keep every line, or take the file whole, run in a child allowed a few megabytes
// more than it holds, over the 16 MB of empty lines they need more than that for.
TEST(LeitoresSemMemoria, AnAllocationFailureIsTheReadersRefusalNamingTheFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not live under an address-space limit";
#endif
    QTemporaryDir pasta;
    const QString vazias = pasta.filePath(QStringLiteral("vazias.txt"));
    {
        QFile f(vazias);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(16 << 20, '\n')), 16 << 20);
    }
    const auto porErro = [](auto&& ler) {
        return [ler](const QString& c) -> QString {
            try {
                ler(c);
                return QString();
            } catch (const textfile::Error& e) {
                return e.message();
            }
        };
    };
    const std::vector<std::pair<const char*, std::function<QString(const QString&)>>> leitores = {
        {"arquivo do SIM", porErro([](const QString& c) { sim::lerArquivoSIM(c); })},
        {"críticas do SIM", porErro([](const QString& c) { sim::lerArquivoErrosSIM(c); })},
        {"autônomos",
         [](const QString& c) {
             QString p;
             payroll::lerArquivoAutonomos(c, &p);
             return p;
         }},
        {"retorno da qualificação cadastral",
         [](const QString& c) {
             QString e;
             employees::lerArquivoRetornoQualificacao(c, &e);
             return e;
         }},
    };
    for (const auto& [nome, ler] : leitores) {
        SCOPED_TRACE(nome);
        const testsupport::FimNaMemoriaEstreita fim =
            testsupport::emMemoriaEstreita(4LL << 20, [&, ler = ler] { return ler(vazias); });
        EXPECT_TRUE(fim.terminou) << "the reader let the allocation failure out";
        EXPECT_TRUE(fim.disse.startsWith(QStringLiteral("Memória insuficiente para ler o arquivo \"%1\"").arg(vazias)))
            << fim.disse.toStdString();
    }
    // With room enough, the same readers take the file: the refusal was the memory's. (Read after
    // the children: memory this process freed but kept would otherwise be room for them.)
    for (const auto& [nome, ler] : leitores) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(ler(vazias), QString());
    }
}

// 32 MB of one-column rows of one character: 16.777.215 rows, where a list of texts per row cost
// about 68 times the file. At the merge's row limit the reader refuses the file naming it and the
// limit, holding no more than the rows up to it; with the limit lifted it holds every row in no
// more than three times the file, and each row comes back.
TEST(DadosDaMalaDireta, ThirtyTwoMegabytesOfOneColumnRowsAreHeldInBoundedMemoryOrRefused)
{
    QTemporaryDir pasta;
    const qint64 tamanho = 32LL << 20;
    const QString caminho = pasta.filePath(QStringLiteral("uma-coluna.csv"));
    const qsizetype linhas = tamanho / 2 - 1;
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("N\n" + QByteArray("1\n").repeated(linhas)), tamanho);
    }
    const struct
    {
        const char* nome;
        qsizetype limite;
        qint64 teto;
    } casos[] = {
        {"at the row limit", office::CsvLimits{}.maxRows, 32LL << 20},
        {"with the limit lifted", linhas, 3 * tamanho},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        office::CsvLimits limites;
        limites.maxRows = c.limite;
        QString disse;
        qsizetype lidas = -1;
        const qint64 pico = testsupport::crescimentoDoPico([&] {
            try {
                const office::MergeRows dados = office::readMergeRowsFile(caminho, limites);
                lidas = dados.size();
                if (lidas > 0) {
                    EXPECT_EQ(dados.row(0), QStringList{QStringLiteral("1")});
                    EXPECT_EQ(dados.row(lidas - 1), QStringList{QStringLiteral("1")});
                }
            } catch (const office::CsvError& e) {
                disse = e.message();
            }
        });
        EXPECT_LT(pico, c.teto) << pico / 1024 << " KB";
        std::printf("[ bound    ] mail-merge data, %s: %lld KB over 32 MB of one-column rows\n", c.nome,
                    static_cast<long long>(pico / 1024));
        if (c.limite < linhas) {
            EXPECT_EQ(disse, QStringLiteral("O arquivo de dados \"%1\" tem mais de 1.000.000 registros, o limite da "
                                            "mala direta. Nada foi mesclado.")
                                 .arg(caminho));
        } else {
            EXPECT_EQ(disse, QString());
            EXPECT_EQ(lidas, linhas);
        }
    }
}

} // namespace leitores_de_fora
