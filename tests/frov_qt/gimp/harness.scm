; Script-Fu helpers of the GIMP tests: building images and reporting what they hold.
(define (frov-text v)
  (cond ((number? v) (number->string v))
        ((string? v) v)
        (else "?")))

(define (frov-report tag . parts)
  (gimp-message (apply string-append (cons tag (cons " " (map frov-text parts))))))

(define (frov-begin name) (gimp-message (string-append "<<<" name)))
(define (frov-end name) (gimp-message (string-append ">>>" name)))

; A new 8-bit image of the given type (RGB or GRAY) with no layers.
(define (frov-image w h type) (car (gimp-image-new w h type)))

; Adds a layer filled with one colour; returns it. type: RGB-IMAGE, RGBA-IMAGE, GRAY-IMAGE...
(define (frov-layer img parent pos name w h type x y colour)
  (let ((layer (car (gimp-layer-new img w h type name 100 LAYER-MODE-NORMAL))))
    (gimp-image-insert-layer img layer parent pos)
    (gimp-layer-set-offsets layer x y)
    (gimp-context-set-foreground colour)
    (gimp-drawable-fill layer FILL-FOREGROUND)
    layer))

(define (frov-group img name pos)
  (let ((group (car (gimp-layer-group-new img))))
    (gimp-image-insert-layer img group 0 pos)
    (gimp-item-set-name group name)
    group))

(define (frov-pixel layer x y)
  (let* ((p (gimp-drawable-get-pixel layer x y)) (n (car p)) (v (cadr p)))
    (let loop ((i 0) (s ""))
      (if (= i n) s
          (loop (+ i 1) (string-append s (if (= i 0) "" ",") (number->string (vector-ref v i))))))))

(define (frov-describe-layer tag layer)
  (let ((off (gimp-drawable-offsets layer)))
    (frov-report tag "layer name=" (car (gimp-item-get-name layer))
                 " mode=" (car (gimp-layer-get-mode layer))
                 " opacity=" (car (gimp-layer-get-opacity layer))
                 " pos=" (car off) "," (cadr off)
                 " size=" (car (gimp-drawable-width layer)) "," (car (gimp-drawable-height layer))
                 " bpp=" (car (gimp-drawable-bpp layer))
                 " pixel=" (frov-pixel layer 0 0))))

; The canvas, the active layer's name and every top-level layer, top to bottom.
(define (frov-describe-image tag img)
  (let* ((layers (gimp-image-get-layers img)) (n (car layers)) (ids (cadr layers))
         (active (car (gimp-image-get-active-layer img))))
    (frov-report tag "image size=" (car (gimp-image-width img)) "," (car (gimp-image-height img))
                 " base=" (car (gimp-image-base-type img)) " layers=" n
                 " active=" (if (< active 0) "<none>" (car (gimp-item-get-name active))))
    (let loop ((i 0))
      (if (< i n)
          (begin (frov-describe-layer tag (vector-ref ids i)) (loop (+ i 1)))))))

(define (frov-roundtrip img input output changes region)
  (plug-in-frov-qt-test-roundtrip RUN-NONINTERACTIVE img input output changes region))

(define (frov-call img run-mode input output command)
  (plug-in-frov-qt-test-call RUN-NONINTERACTIVE img run-mode input output command))

(define (frov-digest img) (plug-in-frov-qt-test-digest RUN-NONINTERACTIVE img))
