#pragma once

#include "app/CommandTable.h"
#include "app/FormRegistry.h"
#include "app/IRightsStore.h"
#include "app/Session.h"
#include "app/TfFolha.h"
#include "data/MessageSink.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QTimer>

#include <stdexcept>

namespace app_test {

// Rights kept in memory: one entry per operator, code and right.
class InMemoryRightsStore final : public app::IRightsStore {
public:
    void definir(const QString& operador, const QString& codigo, const QString& direito, app::RightFlag flag)
    {
        linhas_.insert(chave(operador, codigo), true);
        flags_.insert(chave(operador, codigo) + QLatin1Char('|') + direito, flag);
    }
    // A row for the code with all four rights granted.
    void concederTudo(const QString& operador, const QString& codigo)
    {
        for (const char* d : {"LER", "INSERIR", "EDITAR", "EXCLUIR"})
            definir(operador, codigo, QString::fromLatin1(d), app::RightFlag::Granted);
    }
    void definirPerfil(const QString& operador, const QString& perfil) { perfis_.insert(operador, perfil); }
    void falharCom(const char* erro) { erro_ = erro; }

    app::RightFlag flag(const QString& operador, const QString& codigo, const QString& direito) override
    {
        if (erro_ != nullptr)
            throw std::runtime_error(erro_);
        perguntas.append(codigo + QLatin1Char(':') + direito);
        if (!linhas_.contains(chave(operador, codigo)))
            return app::RightFlag::NoRow;
        return flags_.value(chave(operador, codigo) + QLatin1Char('|') + direito, app::RightFlag::Unreadable);
    }
    QString perfilOperador(const QString& operador) override { return perfis_.value(operador); }

    QStringList perguntas; // "code:right" in the order asked

private:
    static QString chave(const QString& o, const QString& c) { return o + QLatin1Char('|') + c; }
    QHash<QString, bool> linhas_;
    QHash<QString, app::RightFlag> flags_;
    QHash<QString, QString> perfis_;
    const char* erro_ = nullptr;
};

// Records what would have been shown, so no modal box blocks a test: plain messages (titled
// with the program's title), warnings (titled "Atenção") and anything else apart.
class RecordingSink final : public data::MessageSink {
public:
    using data::MessageSink::show;
    void show(const QString& title, const QString& text, Icon icon) override
    {
        if (title == data::kAppTitle && icon == Icon::None)
            mensagens << text;
        else if (title == data::kAttentionTitle && icon == Icon::Warning)
            avisos << text;
        else
            outras << title + QLatin1Char('|') + text;
    }
    QStringList todas() const { return mensagens + avisos + outras; }
    void limpar() { mensagens.clear(); avisos.clear(); outras.clear(); }
    QStringList mensagens, avisos, outras;
};

class FakeConfig final : public app::IConfigSource {
public:
    QString uf() override { return ufValor; }
    QString caminhoSim() override { return caminhoSimValor; }
    int relOrgUoFonSet() override { return relOrgUoFonSetValor; }
    QString padraoPagamentoCaixa() override { return padraoCaixaValor; }
    QString ufValor;
    QString caminhoSimValor;
    int relOrgUoFonSetValor = 0;
    QString padraoCaixaValor;
};

// One opening of a form through the registry, as the form saw the program state.
struct Abertura {
    QString classe;
    QString nomeform;
    QString codigoform;
    QMap<QString, QString> ajustes;
};

// A registry whose forms record their opening and close themselves at once.
inline void registrarFormsQueFecham(app::FormRegistry& registro, const QStringList& classes, QList<Abertura>& aberturas)
{
    for (const QString& classe : classes) {
        registro.registrar(classe, [&aberturas](const app::FormRequest& req) -> QDialog* {
            aberturas.append({req.classe, req.sessao.nomeform, req.sessao.codigoform, req.comando.ajustes});
            auto* d = new QDialog(&req.principal);
            d->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, d, &QDialog::accept);
            return d;
        });
    }
}

} // namespace app_test
