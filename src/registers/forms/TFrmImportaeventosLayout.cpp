#include "registers/forms/TFrmImportaeventosLayout.h"

#include "registers/reports/TRptImportaEvento.h"

#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "platform/report/Painter.h"
#include "platform/report/PreviewDialog.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmPesquisa.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers::forms {

TFrmImportaeventosLayout::TFrmImportaeventosLayout(RegisterEnv env, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("TFrmImportaeventosLayout"));
    setWindowTitle(QStringLiteral("Importação de eventos"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* form = new QFormLayout;
    cbLayout = new QComboBox(this);
    cbLayout->setObjectName(QStringLiteral("cbLayout"));
    form->addRow(QStringLiteral("Selecione o Layout"), cbLayout);

    auto* linhaArquivo = new QHBoxLayout;
    edArquivo = new QLineEdit(this);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    auto* btArquivo = new QPushButton(QStringLiteral("..."), this);
    btArquivo->setObjectName(QStringLiteral("btArquivo"));
    linhaArquivo->addWidget(edArquivo, 1);
    linhaArquivo->addWidget(btArquivo);
    form->addRow(QStringLiteral("Arquivo:"), linhaArquivo);
    // A double quote typed or pasted into the name is removed.
    connect(edArquivo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.contains(QLatin1Char('"'))) {
            QString limpo = t;
            limpo.remove(QLatin1Char('"'));
            edArquivo->setText(limpo);
        }
    });
    connect(btArquivo, &QPushButton::clicked, this, [this] {
        const QString f = escolherArquivo ? escolherArquivo() : QFileDialog::getOpenFileName(this);
        if (!f.isEmpty())
            edArquivo->setText(f);
    });

    auto* linhaEvento = new QHBoxLayout;
    edEvento = new QLineEdit(this);
    edEvento->setObjectName(QStringLiteral("edEvento"));
    edEvento->setValidator(nullptr);
    edEvento->installEventFilter(this);
    lbEvento = new QLabel(this);
    lbEvento->setObjectName(QStringLiteral("lbEvento"));
    linhaEvento->addWidget(edEvento);
    linhaEvento->addWidget(lbEvento, 1);
    form->addRow(QStringLiteral("Evento (F2 - Para Pesquisar)"), linhaEvento);
    connect(edEvento, &QLineEdit::textChanged, this, [this] { MostrarEvento(); });

    progresso = new QProgressBar(this);
    lbRegistro = new QLabel(this);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(progresso);
    v->addWidget(lbRegistro);
    v->addWidget(BTNOK, 0, Qt::AlignRight);
    resize(560, 220);
    carregarLayouts();
}

data::MessageSink& TFrmImportaeventosLayout::mensagens()
{
    if (m_env.context.messages)
        return *m_env.context.messages;
    if (!m_ownSink)
        m_ownSink = std::make_unique<ui::MessageBoxSink>(this);
    return *m_ownSink;
}

void TFrmImportaeventosLayout::carregarLayouts()
{
    cbLayout->clear();
    try {
        db::Query q(m_env.dm->VADIravid, QStringLiteral("SELECT CODIGO, DESCRICAO FROM LAYOUT_IMPORT_EVE ORDER BY DESCRICAO"));
        q.execute();
        while (q.next())
            cbLayout->addItem(q.value(1).toString().trimmed(), QVariant::fromValue<qlonglong>(q.value(0).toInt()));
    } catch (const std::exception& e) {
        mensagens().show(data::kAppTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
    }
}

void TFrmImportaeventosLayout::MostrarEvento()
{
    bool ok = false;
    const qlonglong codigo = edEvento->text().trimmed().toLongLong(&ok);
    QString nome;
    if (ok) {
        try {
            nome = db::scalar(m_env.dm->VADIravid, QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :C"),
                              {{QStringLiteral("C"), db::Value(std::int64_t(codigo))}})
                       .toString()
                       .trimmed();
        } catch (const std::exception&) {
            nome.clear();
        }
    }
    lbEvento->setText(nome);
}

bool TFrmImportaeventosLayout::eventFilter(QObject* o, QEvent* e)
{
    if (o == edEvento && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        pesquisarEvento();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFrmImportaeventosLayout::pesquisarEvento()
{
    std::optional<db::Value> escolhido;
    if (m_env.searchDialog) {
        escolhido = m_env.searchDialog(QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO"));
    } else if (m_env.pesquisa && m_env.pesquisa->hasList(QStringLiteral("cdsFindProventos"))) {
        if (ui::AbrirPesquisa(*m_env.pesquisa, QStringLiteral("cdsFindProventos"), nullptr, nullptr, this, QString(),
                              QString(), m_env.sqlEnv)
            == 1) {
            ds::Dataset* d = m_env.pesquisa->list(QStringLiteral("cdsFindProventos")).dataset;
            if (d && d->isActive() && !d->isEmpty())
                escolhido = d->fieldByName(QStringLiteral("CODIGO")).value();
        }
    } else {
        mensagens().show(data::kAppTitle, QStringLiteral("A pesquisa não está disponível."));
    }
    if (escolhido && !escolhido->isNull())
        edEvento->setText(escolhido->toString());
}

void TFrmImportaeventosLayout::BTNOKClick()
{
    if (cbLayout->currentIndex() < 0) {
        mensagens().show(QStringLiteral("Atenção"), QStringLiteral("Selecione o Layout."), data::MessageSink::Icon::Warning);
        return;
    }
    const QString arquivo = edArquivo->text().trimmed();
    if (arquivo.isEmpty()) {
        mensagens().show(QStringLiteral("Atenção"), QStringLiteral("Informe o arquivo."), data::MessageSink::Icon::Warning);
        return;
    }
    bool ok = false;
    const qlonglong evento = edEvento->text().trimmed().toLongLong(&ok);
    if (!ok) {
        mensagens().show(QStringLiteral("Atenção"), QStringLiteral("Informe o evento."), data::MessageSink::Icon::Warning);
        return;
    }
    ui::IQuestion* pergunta = m_env.context.question;
    if (!pergunta) {
        if (!m_ownQuestion)
            m_ownQuestion = std::make_unique<ui::MessageBoxQuestion>(this);
        pergunta = m_ownQuestion.get();
    }
    ImportacaoCallbacks cb;
    cb.excluirExistentes = [pergunta](const QString& texto) { return pergunta->askYesNo(QStringLiteral("Atenção"), texto); };
    cb.progresso = [this](int n, int total) {
        progresso->setMaximum(total);
        progresso->setValue(n);
        lbRegistro->setText(QStringLiteral("Registro %1 de %2").arg(n).arg(total));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    ResultadoImportacao r;
    try {
        const auto layout = lerLayoutEventos(m_env.dm->VADIravid, cbLayout->currentData().toLongLong());
        if (!layout) {
            mensagens().show(QStringLiteral("Atenção"), QStringLiteral("O layout escolhido não existe mais."),
                             data::MessageSink::Icon::Warning);
            carregarLayouts();
            return;
        }
        r = importarEventos(m_env.dm->VADIravid, *layout, arquivo, evento, m_env.dm->operatorName(),
                            m_env.today ? m_env.today() : QDate::currentDate(), cb);
    } catch (const std::exception& e) {
        mensagens().show(data::kAppTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
        return;
    }
    if (!r.mensagem.isEmpty())
        mensagens().show(QStringLiteral("Atenção"), r.mensagem, data::MessageSink::Icon::Warning);
    m_entradas.insert(m_entradas.end(), r.entradas.begin(), r.entradas.end());
    // The report of what the form has written so far shows even after a refusal.
    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_env.dm, nullptr, m_env.sqlEnv);
    const report::Document doc = reports::TRptImportaEvento::documento(c, m_entradas);
    if (mostrarRelatorio) {
        mostrarRelatorio(doc);
    } else {
        report::PreviewDialog::preview(reports::TRptImportaEvento::definicao(data::entidadeRelatorio(c, false)),
                                       reports::TRptImportaEvento::linhas(m_entradas), this);
    }
}

} // namespace registers::forms
