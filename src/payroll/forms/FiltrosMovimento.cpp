#include "payroll/forms/FiltrosMovimento.h"

#include "data/FiltroBase.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmPesquisa.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace payroll::forms {

PesquisaCodigo pesquisaDoAmbiente(const registers::forms::RegisterEnv& env, QWidget* dono)
{
    return [env, dono](const QString& lista, const QString& coluna) -> std::optional<QString> {
        if (env.searchDialog) {
            const std::optional<db::Value> v = env.searchDialog(lista, coluna);
            if (!v || v->isNull())
                return std::nullopt;
            return v->toString().trimmed();
        }
        if (!env.pesquisa || !env.dm)
            return std::nullopt;
        TDmPesquisa::SearchList& l = env.pesquisa->list(lista);
        if (ui::AbrirPesquisa(l, nullptr, nullptr, dono, QString(), QString(), ui::PesquisaOpcoes::doConfig(*env.dm),
                              env.sqlEnv)
                == 1
            && l.dataset->isActive() && !l.dataset->isEmpty())
            return l.dataset->fieldByName(coluna).asString().trimmed();
        return std::nullopt;
    };
}

CamposCodigo::CamposCodigo(QWidget* dono, PesquisaCodigo pesquisar, ui::ExceptionHandler erros)
    : QObject(dono), m_pesquisar(std::move(pesquisar)), m_erros(std::move(erros))
{
}

void CamposCodigo::adicionar(QLineEdit* edit, QLabel* nome, const QString& lista, const QString& coluna,
                             std::function<QString(const QString&)> nomeDe)
{
    m_campos.push_back({edit, nome, lista, coluna, nomeDe});
    edit->installEventFilter(this);
    if (nome && nomeDe)
        connect(edit, &QLineEdit::textChanged, this, [this, edit, nome, nomeDe] {
            const QString codigo = edit->text().trimmed();
            if (codigo.isEmpty()) {
                nome->clear();
                return;
            }
            ui::runGuarded([&] { nome->setText(nomeDe(codigo)); }, m_erros);
        });
}

bool CamposCodigo::pesquisar(QLineEdit* edit)
{
    for (const Campo& c : m_campos) {
        if (c.edit != edit)
            continue;
        if (c.lista.isEmpty() || !m_pesquisar)
            return false;
        ui::runGuarded(
            [&] {
                if (const std::optional<QString> v = m_pesquisar(c.lista, c.coluna))
                    c.edit->setText(*v);
            },
            m_erros);
        return true;
    }
    return false;
}

bool CamposCodigo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2)
        if (auto* edit = qobject_cast<QLineEdit*>(o); edit && pesquisar(edit))
            return true;
    return QObject::eventFilter(o, e);
}

void ligarNumeros(const FuncaoGeral::DbCtx& ctx, QLineEdit* numeroOrgao, QLineEdit* orgao, QLineEdit* numeroSetor,
                  QLineEdit* setor, const ui::ExceptionHandler& erros)
{
    QObject::connect(numeroOrgao, &QLineEdit::textChanged, orgao, [ctx, orgao, erros](const QString& t) {
        ui::runGuarded(
            [&] {
                const db::Value v = t.trimmed().isEmpty()
                    ? db::Value()
                    : db::scalar(ctx.tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM ORGAO WHERE NUM_ORGAO = :N"),
                                 {{QStringLiteral("N"), FuncaoGeral::ParamTexto(t.trimmed(), 2)}});
                orgao->setText(v.isNull() ? QString() : v.toString());
            },
            erros);
    });
    QObject::connect(numeroSetor, &QLineEdit::textChanged, setor, [ctx, setor, erros](const QString& t) {
        ui::runGuarded([&] { setor->setText(data::codigoSetorPorNumero(ctx, t.trimmed())); }, erros);
    });
}

std::function<QString(const QString&)> nomePorSql(const FuncaoGeral::DbCtx& ctx, const char* sql)
{
    return [ctx, sql](const QString& c) {
        const db::Value v = db::scalar(ctx.tx, QString::fromUtf8(sql), {{QStringLiteral("C"), FuncaoGeral::ParamInteiro(c)}});
        return v.isNull() ? QString() : v.toString().trimmed();
    };
}

data::MessageSink& mensagensDe(const registers::forms::RegisterEnv& env, std::unique_ptr<ui::MessageBoxSink>& padrao,
                               QWidget* dono)
{
    if (env.context.messages)
        return *env.context.messages;
    if (!padrao)
        padrao = std::make_unique<ui::MessageBoxSink>(dono);
    return *padrao;
}

void ligarListaVinculos(db::Transaction& tx, QListWidget* lista, QComboBox* marcar)
{
    static const QString kMarcar = QStringLiteral("Marcar todos");
    static const QString kDesmarcar = QStringLiteral("Desmarcar Todos");
    marcar->clear();
    marcar->addItems({kMarcar, kDesmarcar});
    {
        const QSignalBlocker b(lista);
        lista->clear();
        db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
        q.execute();
        while (q.next()) {
            auto* item = new QListWidgetItem(data::textoVinculo(q.value(0).toInt(), q.value(1).toString().trimmed()), lista);
            item->setData(Qt::UserRole, qlonglong(q.value(0).toInt()));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    QObject::connect(marcar, &QComboBox::activated, lista, [lista, marcar](int i) {
        marcar->setCurrentIndex(i);
        const QSignalBlocker b(lista);
        for (int r = 0; r < lista->count(); ++r)
            lista->item(r)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    });
    QObject::connect(lista, &QListWidget::itemChanged, marcar, [lista, marcar] {
        const int n = int(vinculosMarcados(lista).size());
        marcar->setCurrentIndex(n == lista->count() ? 0 : n == 0 ? 1 : -1);
    });
}

QList<std::int64_t> vinculosMarcados(const QListWidget* lista)
{
    QList<std::int64_t> r;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            r << lista->item(i)->data(Qt::UserRole).toLongLong();
    return r;
}

} // namespace payroll::forms
