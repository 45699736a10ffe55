// SPDX-License-Identifier: MIT
// The page's policy (index.html) lets in no style but its own files', and
// no style attribute set as markup; styles set through the CSS object model
// (element.style, a style sheet built by script) it does not govern. The
// terminal (xterm.js) sets two kinds that the policy would block, which go
// through the object model here instead, to the same effect:
// - the <style> elements that it makes for its theme and the sizes of its
//   cells and fills by their textContent: a <style> element that script
//   asks for is made as a hidden element of no meaning (<script-style>),
//   and what is written into it fills a style sheet built by script (the
//   document's adoptedStyleSheets) until the element leaves;
// - the style attribute that it sets on the cells of a selection, for their
//   colours: setAttribute('style', text) sets element.style.cssText.
export function styleByScript(document) {
    const make = document.createElement;
    document.createElement = function createElement(name, options) {
        if (String(name).toLowerCase() !== 'style')
            return make.call(this, name, options);
        const element = make.call(this, 'script-style');
        element.hidden = true;
        const sheet = new CSSStyleSheet();
        let text = '';
        document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
        Object.defineProperty(element, 'textContent', {
            get: () => text,
            set: (value) => {
                text = String(value);
                sheet.replaceSync(text);
            },
        });
        const remove = element.remove.bind(element);
        element.remove = () => {
            document.adoptedStyleSheets = document.adoptedStyleSheets.filter((kept) => kept !== sheet);
            remove();
        };
        return element;
    };
    const { setAttribute } = Element.prototype;
    Element.prototype.setAttribute = function setStyledAttribute(name, value) {
        if (String(name).toLowerCase() === 'style')
            this.style.cssText = value;
        else
            setAttribute.call(this, name, value);
    };
}
