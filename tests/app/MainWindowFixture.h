#pragma once

#include "AppTestDoubles.h"

#include "app/TfFolha.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace app_test {

inline QStringList p(std::initializer_list<const char*> partes)
{
    QStringList r;
    for (const char* s : partes)
        r << QString::fromUtf8(s);
    return r;
}

// A main window over in-memory collaborators.
struct MainWindowFixture : ::testing::Test {
    QTemporaryDir raiz;
    app::Session sessao;
    InMemoryRightsStore direitos;
    RecordingSink sink;
    FakeConfig config;
    app::FormRegistry registro;
    QList<Abertura> aberturas;
    int logins = 0;
    bool loginAceita = true;
    int encerramentos = 0;
    QString legenda;   // the title the database gives (empty: none)
    std::unique_ptr<app::TfFolha> janela;

    void criar()
    {
        app::TfFolhaServices s;
        s.direitos = &direitos;
        s.mensagens = &sink;
        s.formularios = &registro;
        s.configuracao = &config;
        s.raizInstalacao = raiz.path();
        s.login = [this](app::TfFolha&) {
            ++logins;
            return loginAceita;
        };
        s.encerrar = [this] { ++encerramentos; };
        s.legenda = [this] { return legenda; };
        janela = std::make_unique<app::TfFolha>(sessao, s);
    }

    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        sessao.NOME_U = QStringLiteral("MARIA");
        criar();
    }

    // Captions of a menu's entries, hidden ones included.
    static QStringList legendas(const QList<QAction*>& acoes, bool soVisiveis)
    {
        QStringList r;
        for (QAction* a : acoes)
            if (!soVisiveis || a->isVisible())
                r << a->text();
        return r;
    }
    QStringList legendasDe(const QStringList& caminho) const
    {
        QAction* a = janela->acao(caminho);
        return a && a->menu() ? legendas(a->menu()->actions(), false) : QStringList();
    }
    bool visivel(const QStringList& caminho) const
    {
        QAction* a = janela->acao(caminho);
        return a != nullptr && a->isVisible();
    }
};

} // namespace app_test
