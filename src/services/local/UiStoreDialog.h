#pragma once
#include <string>

#include "ui/UiPopUp.h"

namespace m2::ui {
class UiButton;
}

namespace m2 {

// The local store's own payment sheet, drawn over the game the way a platform's store draws its
// dialog: the store's name, the product, its price, Buy and Cancel. Once Buy is pressed it says
// the payment is being processed until the store has answered the game.
class UiStoreDialog : public ui::UiPopUp {
public:
    bool WasOk = false;
    bool WasCancel = false;
    eng::Text* StoreText = nullptr;
    eng::Text* TitleText = nullptr;
    eng::Text* PriceText = nullptr;
    eng::Text* ProcessingText = nullptr;
    ui::UiButton* BuyBtn = nullptr;
    ui::UiButton* CancelBtn = nullptr;

    // A new dialog under the interface canvas, hidden.
    static UiStoreDialog* Create(eng::GameObject* canvas);

    // Shows the product and waits for Buy (WasOk) or Cancel (WasCancel); stays shown after Buy.
    eng::Task Ask(const std::string& store, const std::string& title, const std::string& price);
    // After Buy: the buttons rest and the processing line shows, until Close.
    void ShowProcessing();
    void Close();

private:
    void Build();
    bool _answered = false;
};

}  // namespace m2
