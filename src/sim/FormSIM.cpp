#include "sim/FormSIM.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralArquivos.h"
#include "platform/system/InputFile.h"
#include "platform/textfile/Reader.h"
#include "platform/textfile/Record.h"
#include "sim/LargurasOutSIM.h"
#include "sim/LinhaSIM.h"
#include "platform/system/ProgressPace.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <array>

namespace sim {

int diaPadraoFolhaNormal(const QString& ano, const QString& mesCombo)
{
    if (ano.isEmpty() || mesCombo.isEmpty())
        return 0;
    bool okAno = false, okMes = false;
    const int a = ano.toInt(&okAno);
    const int m = mesCombo.left(2).toInt(&okMes);
    if (!okAno || !okMes || a < 1 || m < 1 || m > 12)
        return 0;
    const int dias = QDate(a, m, 1).daysInMonth();
    return dias == 31 ? 30 : dias;
}

QString pastaSIM(const QString& caminhoSim, const QString& raiz, const QString& ano, const QString& mes)
{
    const QString base = caminhoSim.isEmpty() ? QDir(raiz).filePath(QStringLiteral("SIM")) : caminhoSim;
    return QDir(base).filePath(ano + QLatin1Char('/') + mes);
}

namespace {

// Loads one file into its table; false when the file does not exist.
template <std::size_t N>
bool carregar(db::Transaction& tx, const QString& arquivo, const QString& tabela, const std::array<int, N>& larguras,
              int chaveAte, const QString& comp, const QString& ano, ProgressoSIM* progresso)
{
    if (!QFileInfo::exists(arquivo))
        return false;
    QStringList chave, colunas, valores;
    for (int i = 4; i <= chaveAte; ++i)
        chave << QStringLiteral("C%1").arg(i);
    for (std::size_t i = 1; i <= N; ++i) {
        colunas << QStringLiteral("C%1").arg(i);
        valores << QStringLiteral(":C%1").arg(i);
    }
    // The keys already in the table, in any competence, read once; the file's own lines join
    // them as they go in. Blanks at the end of a field do not count, as in the database's own
    // comparison of texts.
    const auto juntar = [](QString& k, const QString& v) {
        qsizetype n = v.size();
        while (n > 0 && v.at(n - 1) == QLatin1Char(' '))
            --n;
        k.append(QStringView(v).left(n));
        k.append(QChar(0x1F));
    };
    QSet<QString> chaves;
    {
        db::Query q(tx, QStringLiteral("SELECT ") + chave.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela);
        q.execute();
        QString k;
        while (q.next()) {
            k.clear();
            for (int i = 0; i < chave.size(); ++i)
                juntar(k, q.value(i).toString());
            chaves.insert(k);
        }
    }
    db::Query insere(tx, QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (COMP, ANO, ") +
                             colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:COMP, :ANO, ") +
                             valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    try {
        textfile::Reader leitor(arquivo, kMaxBytesArquivoSIM);
        const qint64 total = leitor.countLines();
        qint64 atual = 0;
        sys::ProgressPace ritmo(total);
        const auto mostrar = [&](qint64 n) {
            if (!progresso)
                return;
            progresso->posicao(int(n), int(total));
            progresso->status(QStringLiteral("Status : Executando Pré-análise do arquivo ") + tabela +
                              QStringLiteral(" Registro ") + QString::number(n) + QStringLiteral(" de ") +
                              QString::number(total));
        };
        for (textfile::Line l; leitor.next(l);) {
            const QStringList campos = dividirLinhaSIM(l.text);
            const auto campo = [&](std::size_t i) { return campos.value(qsizetype(i) - 1).left(larguras.at(i - 1)); };
            QString k;
            for (int i = 4; i <= chaveAte; ++i)
                juntar(k, campo(std::size_t(i)));
            if (!chaves.contains(k)) {
                chaves.insert(k);
                insere.bind(QStringLiteral("COMP"), comp);
                insere.bind(QStringLiteral("ANO"), ano);
                for (std::size_t i = 1; i <= N; ++i)
                    insere.bind(QStringLiteral("C%1").arg(i), campo(i));
                insere.executeUpdate();
            }
            ritmo.step(++atual, mostrar);
        }
        ritmo.finish(mostrar);
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return true;
}

} // namespace

void PreAnalisar(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& caminhoSim, const QString& raiz,
                 const QString& mes, const QString& ano, ProgressoSIM* progresso)
{
    Q_UNUSED(env);
    const QString anterior = FuncaoGeral::PadleftChar(QString::number(mes.toInt() - 1), QLatin1Char('0'), 2);
    const QDir pasta(pastaSIM(caminhoSim, raiz, ano, anterior));
    const QString comp = ano + anterior;
    // Memory running out in a file's load is that file's refusal (its rows already undone).
    const auto semMemoria = [](const QString& m) -> bool { throw textfile::Error(m); };
    const QString ap = pasta.filePath(QStringLiteral("AP") + ano + anterior + QStringLiteral(".CPF"));
    if (!sys::refusingOnOutOfMemory(
            ap, [&] { return carregar(tx, ap, QStringLiteral("AP"), kLargurasAP, 9, comp, ano, progresso); }, semMemoria))
        return;
    const QString cr = pasta.filePath(QStringLiteral("CR") + ano + anterior + QStringLiteral(".CPF"));
    sys::refusingOnOutOfMemory(
        cr, [&] { return carregar(tx, cr, QStringLiteral("CR"), kLargurasCR, 10, comp, ano, progresso); }, semMemoria);
}

bool ApagarHistoricos(db::Transaction& tx, data::MessageSink* mensagens, const QString& tabela, const QString& mes,
                      const QString& ano)
{
    static const QStringList kTabelas{
        QStringLiteral("AP"),     QStringLiteral("CR"),     QStringLiteral("DS"),     QStringLiteral("RE"),
        QStringLiteral("COMP_SIM"), QStringLiteral("FP"),   QStringLiteral("AP_OUT"), QStringLiteral("CR_OUT"),
        QStringLiteral("IR_OUT"), QStringLiteral("DS_OUT"), QStringLiteral("AF_OUT"), QStringLiteral("FP_OUT")};
    const QString nome = tabela.trimmed().toUpper();
    if (!kTabelas.contains(nome)) {
        if (mensagens)
            mensagens->show(data::kAttentionTitle, QStringLiteral("Tabela não permitida: ") + tabela,
                            data::MessageSink::Icon::Warning);
        return false;
    }
    tx.execute(QStringLiteral("DELETE FROM ") + nome + QStringLiteral(" WHERE COMP = :COMP"),
               {{QStringLiteral("COMP"), ano + mes}});
    tx.commitRetaining();
    return true;
}

bool ValidaLinhasMesAnterior(db::Transaction& historico, const QString& caminhoSim, const QString& raiz,
                             const QString& anoForm, const QString& competencia)
{
    const QString anterior = FuncaoGeral::CompAnterior(competencia);
    if (anterior.left(4) != anoForm)
        return true;
    const QDir pasta(pastaSIM(caminhoSim, raiz, anoForm, anterior.mid(4, 2)));
    for (const QString& tabela : {QStringLiteral("AP"), QStringLiteral("CR")}) {
        const QString arquivo = pasta.filePath(tabela + anterior + QStringLiteral(".CPF"));
        const qint64 linhas = QFileInfo::exists(arquivo) ? FuncaoGeral::contarLinhas(arquivo) : 0;
        db::Query q(historico, QStringLiteral("SELECT COUNT(*) FROM ") + tabela + QStringLiteral(" WHERE COMP = :COMP"));
        q.bind(QStringLiteral("COMP"), anterior);
        q.execute();
        q.next();
        if (q.value(0).toInt() != linhas)
            return false;
    }
    return true;
}

} // namespace sim
