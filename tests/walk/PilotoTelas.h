#pragma once
// Drives the program's windows as an operator would, for the walk through a new
// installation: every modal window that comes up (a form, a message box, a
// question) is answered by a rule the walk gave beforehand; one that no rule
// answers within the time limit fails the test with its title and text and is
// closed, so that nothing waits for a person. A grab of each answered window
// goes to the folder ZZ_WALK_DIR names (none written without it).

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace walk_piloto {

// What a window shows: its title and the texts of its labels (a message box's text first).
inline QString textoDaJanela(QWidget* w)
{
    QStringList partes{QStringLiteral("\"%1\" (%2)").arg(w->windowTitle(), QString::fromLatin1(w->metaObject()->className()))};
    if (auto* box = qobject_cast<QMessageBox*>(w))
        partes << box->text();
    else
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().trimmed().isEmpty())
                partes << l->text();
    return partes.join(QStringLiteral(" | "));
}

inline QString semAtalho(QString s)
{
    return s.remove(QLatin1Char('&'));
}

class Piloto : public QObject
{
public:
    using Acao = std::function<void(QWidget&)>;

    explicit Piloto(int limiteMs = 8000) : m_limite(limiteMs)
    {
        m_pasta = qEnvironmentVariable("ZZ_WALK_DIR");
        if (!m_pasta.isEmpty())
            QDir().mkpath(m_pasta);
        connect(&m_timer, &QTimer::timeout, this, [this] { vigiar(); });
        m_timer.start(20);
    }

    // The next window of that class (its metaObject name) is handled by `acao`, once.
    void quando(const QString& classe, Acao acao) { m_regras.append({classe, std::move(acao)}); }
    // A message box whose text holds `trecho` is answered with `botao` (every time).
    void responder(const QString& trecho, QMessageBox::StandardButton botao) { m_respostas.append({trecho, botao}); }
    // Rules of forms given but never used.
    QStringList naoUsadas() const
    {
        QStringList r;
        for (const auto& regra : m_regras)
            r << regra.classe;
        return r;
    }
    // Every message box shown, as "title | text", in order.
    QStringList mensagens;
    // The step being walked (named in the grabs and in the watchdog's last words).
    QString passo;

    // A grab of the window into the walk's folder, named after the step.
    void fotografar(QWidget& w, const QString& nome)
    {
        if (m_pasta.isEmpty())
            return;
        const QString arquivo = QStringLiteral("%1/%2-%3.png").arg(m_pasta).arg(++m_fotos, 2, 10, QLatin1Char('0')).arg(nome);
        if (!w.grab().save(arquivo))
            ADD_FAILURE() << "grab not written: " << arquivo.toStdString();
    }

private:
    struct Regra
    {
        QString classe;
        Acao acao;
    };

    void vigiar()
    {
        QWidget* janela = QApplication::activeModalWidget();
        if (!janela) {
            // A message box may come up before it is active.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox*>(w) && w->isVisible()) {
                    janela = w;
                    break;
                }
        }
        if (!janela)
            return;
        // A window whose answer is still being typed (or whose button still works) is not waiting.
        if (m_ocupadas.contains(janela)) {
            m_atual = janela;
            m_tratada = true;
            m_desde.start();
            return;
        }
        if (janela != m_atual) {
            m_atual = janela;
            m_desde.start();
            m_tratada = false;
        }
        if (!m_tratada) {
            m_tratada = tratar(*janela);
            if (m_tratada)
                m_desde.start();
        }
        // Nothing answered it, or it stayed open long after its answer: the walk cannot go on.
        if (m_desde.elapsed() > m_limite) {
            ADD_FAILURE() << "no answer for the window (step " << passo.toStdString()
                          << "): " << textoDaJanela(janela).toStdString();
            fotografar(*janela, QStringLiteral("sem-resposta"));
            QPointer<QWidget> alvo(janela);
            m_atual = nullptr;
            if (auto* d = qobject_cast<QDialog*>(janela))
                d->reject();
            else
                janela->close();
        }
    }

    // The box's button for an answer: the standard one, or a button of its own in the same role
    // (the program's questions carry "Sim" and "Não").
    static QAbstractButton* botaoDaResposta(QMessageBox& box, QMessageBox::StandardButton resposta)
    {
        if (QAbstractButton* b = box.button(resposta))
            return b;
        QMessageBox::ButtonRole papel = QMessageBox::InvalidRole;
        switch (resposta) {
        case QMessageBox::Yes: papel = QMessageBox::YesRole; break;
        case QMessageBox::No: papel = QMessageBox::NoRole; break;
        case QMessageBox::Ok: papel = QMessageBox::AcceptRole; break;
        case QMessageBox::Cancel: papel = QMessageBox::RejectRole; break;
        default: break;
        }
        for (QAbstractButton* b : box.buttons())
            if (box.buttonRole(b) == papel)
                return b;
        return nullptr;
    }

    bool tratar(QWidget& janela)
    {
        const QString classe = QString::fromLatin1(janela.metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(&janela)) {
            const QString texto = box->text();
            mensagens << box->windowTitle() + QStringLiteral(" | ") + texto;
            QAbstractButton* botao = nullptr;
            for (const auto& [trecho, resposta] : m_respostas)
                if (texto.contains(trecho)) {
                    botao = botaoDaResposta(*box, resposta);
                    break;
                }
            // A box with only OK is acknowledged; a question nobody answered waits for the limit.
            if (!botao && box->buttons().size() == 1)
                botao = box->buttons().constFirst();
            if (!botao)
                return false;
            fotografar(janela, QStringLiteral("mensagem"));
            QPointer<QAbstractButton> alvo(botao);
            QTimer::singleShot(0, box, [alvo] {
                if (alvo)
                    alvo->click();
            });
            return true;
        }
        for (qsizetype i = 0; i < m_regras.size(); ++i)
            if (m_regras[i].classe == classe) {
                Acao acao = std::move(m_regras[i].acao);
                m_regras.removeAt(i);
                QPointer<QWidget> alvo(&janela);
                // Run from a timer of its own: the window's nested loops keep this watch going.
                QTimer::singleShot(0, &janela, [this, alvo, acao] {
                    if (!alvo)
                        return;
                    QWidget* w = alvo;
                    m_ocupadas.insert(w);
                    acao(*w);
                    m_ocupadas.remove(w);
                });
                return true;
            }
        return false;
    }

    QTimer m_timer;
    int m_limite;
    QString m_pasta;
    int m_fotos = 0;
    QList<Regra> m_regras;
    QList<QPair<QString, QMessageBox::StandardButton>> m_respostas;
    QPointer<QWidget> m_atual;
    QSet<QWidget*> m_ocupadas;
    QElapsedTimer m_desde;
    bool m_tratada = false;
};

// Ends the process when the walk takes longer than its limit, whatever the program is doing
// (a loop that never returns to the event loop would leave the piloto no chance).
class CaoDeGuarda
{
public:
    explicit CaoDeGuarda(std::chrono::seconds limite)
        : m_thread([this, limite] {
              std::unique_lock lock(m_mutex);
              if (!m_cv.wait_for(lock, limite, [this] { return m_fim; })) {
                  std::fprintf(stderr, "walk watchdog: more than %lld s, at step %s\n",
                               static_cast<long long>(limite.count()), m_passo.c_str());
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          })
    {
    }
    ~CaoDeGuarda()
    {
        {
            std::lock_guard lock(m_mutex);
            m_fim = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

    // The step now walked, named if the walk is ended.
    void marcar(const QString& passo)
    {
        std::lock_guard lock(m_mutex);
        m_passo = passo.toStdString();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_fim = false;
    std::string m_passo;
    std::thread m_thread;
};

} // namespace walk_piloto
